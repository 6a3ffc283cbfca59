// The helper reloads its open contexts after every saved frame and every store change; this times
// one reload with 150 open contexts on a store holding a year of work (goal: under 50 ms).

#include <cstdlib>
#include <memory>

#include <benchmark/benchmark.h>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>

#include "ContextStorage/ContextStore.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Foundation/VirtualClock.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "SharedUI/Contexts/OpenContextWatcher.hpp"
#include "bench/ScratchFolder.hpp"
#include "bench/YearOfWork.hpp"

namespace quorvel {
namespace {

using namespace bench;

constexpr int openContexts = 150;

struct WatchedYear {
    WatchedYear()
    {
        ::setenv("TZ", "UTC", 1);
        const auto file = folder.path() / "quorvel.sqlite";
        const Date now(firstDay + (days - 1) * day + 17 * hour);
        ContextStore::Options options;
        options.notifications = center;
        options.settings = settings;
        options.now = [now] { return now; };
        store = ContextStore::open(file, {}, options);
        fillYear(file);
        // The contexts of the last 50 days stay open: pinned, they are never closed for idleness.
        SQLiteConnection(file).run("UPDATE contexts SET status = 'open', pinned = 1 WHERE id > ?",
            { std::int64_t { days * 3 - openContexts } });
        watcher = OpenContextWatcher::make({ store, center, settings, std::make_shared<VirtualClock>(now),
                                               [] { return AppCalendar("en_US", "UTC"); }, {} },
            MainExecutor::get());
        reload(); // the first reload sets the baseline and writes the counts
        if (watcher->openContexts().size() != openContexts)
            std::abort();
    }

    void reload()
    {
        bool done = false;
        boost::asio::co_spawn(
            MainExecutor::get(),
            [this, &done]() -> boost::asio::awaitable<void> {
                co_await watcher->reload();
                done = true;
            },
            boost::asio::detached);
        auto& context = MainExecutor::defaultContext();
        while (!done) {
            context.restart();
            context.run_one();
        }
    }

    ScratchFolder folder;
    std::shared_ptr<NotificationCenter> center = NotificationCenter::make();
    std::shared_ptr<UserDefaults> settings
        = std::make_shared<UserDefaults>(SettingsFolder::open(folder.path() / "settings", center), "bench");
    std::shared_ptr<ContextStore> store;
    std::shared_ptr<OpenContextWatcher> watcher;
};

void reloadWith150OpenContexts(benchmark::State& state)
{
    static WatchedYear year;
    for (auto _ : state)
        year.reload();
}
BENCHMARK(reloadWith150OpenContexts)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorvel

// The context monitor redraws every minute and reloads its closed list on every store change.
// On a store holding a year of work with 100 open and 200 closed contexts this times one minute's
// work (today's worked time, the spent times with their cache warm, the rows, sections and sort)
// and one closed-list reload that looks up 20 environments it has not seen (goals: under 100 ms
// each).

#include <cstdlib>
#include <memory>
#include <set>

#include <benchmark/benchmark.h>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>

#include "AppSupport/CoalescedWork.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Foundation/VirtualClock.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "QuorvelHelper/Monitor/ClosedContextList.hpp"
#include "QuorvelHelper/Monitor/ContextMonitorState.hpp"
#include "SharedUI/Contexts/ContextSpentTimes.hpp"
#include "SharedUI/Contexts/OpenContextWatcher.hpp"
#include "bench/ScratchFolder.hpp"
#include "bench/YearOfWork.hpp"

namespace quorvel {
namespace {

using namespace bench;

constexpr std::int64_t openContexts = 100;
constexpr std::int64_t closedContexts = 200;

// Runs the main executor until `done` holds.
template <class Done> void runUntil(Done done)
{
    auto& context = MainExecutor::defaultContext();
    while (!done()) {
        context.restart();
        context.run_one();
    }
}

void await(boost::asio::awaitable<void> work)
{
    bool done = false;
    boost::asio::co_spawn(
        MainExecutor::get(),
        [&]() -> boost::asio::awaitable<void> {
            co_await std::move(work);
            done = true;
        },
        boost::asio::detached);
    runUntil([&] { return done; });
}

struct MonitoredYear {
    MonitoredYear()
    {
        ::setenv("TZ", "UTC", 1);
        const auto file = folder.path() / "quorvel.sqlite";
        ContextStore::Options options;
        options.notifications = center;
        options.settings = settings;
        options.now = [this] { return now; };
        store = ContextStore::open(file, {}, options);
        fillYear(file);
        // The newest 100 contexts are open (pinned, so none closes for idleness), the 200 before
        // them closed; the older ones and their activities are gone, their frames stay.
        SQLiteConnection db(file);
        const std::int64_t newest = days * 3;
        db.run("UPDATE contexts SET status = 'open', pinned = 1 WHERE id > ?", { newest - openContexts });
        db.run("UPDATE contexts SET status = 'closed' WHERE id <= ? AND id > ?",
            { newest - openContexts, newest - openContexts - closedContexts });
        db.run("DELETE FROM activities WHERE context_id <= ?", { newest - openContexts - closedContexts });
        db.run("DELETE FROM contexts WHERE id <= ?", { newest - openContexts - closedContexts });

        spentTimes = ContextSpentTimes::make(store, MainExecutor::get());
        const auto calendar = [] { return AppCalendar("en_US", "UTC"); };
        watcher = OpenContextWatcher::make(
            { store, center, settings, std::make_shared<VirtualClock>(now), calendar, {} }, MainExecutor::get());
        await(watcher->reload());
        if (static_cast<std::int64_t>(watcher->openContexts().size()) != openContexts)
            std::abort();
        state = ContextMonitorState::make({ watcher, ClosedContextList::make(store, MainExecutor::get()), spentTimes, {},
            settings, center,
            { .store = [this] { return store; }, .track = {}, .executor = MainExecutor::get(), .now = [this] { return now; } },
            store, calendar, {} });
        spentTimes->setContextIDs(state->timedContextIDs());
        await(spentTimes->refresh()); // the cache is warm from here on
    }

    // What the monitor does at the start of a minute.
    void minute()
    {
        WorkTime work;
        const Date start(firstDay + (days - 1) * day);
        await([&]() -> boost::asio::awaitable<void> {
            work = co_await store->call([start](ContextStore& s) { return s.workTime(start, start.adding(day)); });
            spentTimes->setContextIDs(state->timedContextIDs());
            co_await spentTimes->refresh();
        }());
        benchmark::DoNotOptimize(work);
        benchmark::DoNotOptimize(state->sections());
    }

    ScratchFolder folder;
    Date now { firstDay + (days - 1) * day + 17 * hour };
    std::shared_ptr<NotificationCenter> center = NotificationCenter::make();
    std::shared_ptr<UserDefaults> settings
        = std::make_shared<UserDefaults>(SettingsFolder::open(folder.path() / "settings", center), "bench");
    std::shared_ptr<ContextStore> store;
    std::shared_ptr<OpenContextWatcher> watcher;
    std::shared_ptr<ContextSpentTimes> spentTimes;
    std::shared_ptr<ContextMonitorState> state;
};

MonitoredYear& year()
{
    static MonitoredYear instance;
    return instance;
}

void minuteTickWith100OpenContexts(benchmark::State& state)
{
    auto& monitored = year();
    for (auto _ : state)
        monitored.minute();
}
BENCHMARK(minuteTickWith100OpenContexts)->Unit(benchmark::kMillisecond);

void closedListReloadWith20NewEnvironments(benchmark::State& state)
{
    auto& monitored = year();
    for (auto _ : state) {
        state.PauseTiming();
        const auto list = ClosedContextList::make(monitored.store, MainExecutor::get());
        state.ResumeTiming();
        list->setExpanded(true); // a fresh list knows no environment yet
        runUntil([&] { return list->contexts().size() == ClosedContextList::pageSize && !list->refresher().isRunning(); });
    }
}
BENCHMARK(closedListReloadWith20NewEnvironments)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorvel

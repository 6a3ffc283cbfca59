// The merge and split sheets on a large store (5,000 contexts, 50,000 sessions): a keystroke in
// the merge picker (the store search, at most 50 rows, and the rows' models; goal: under 50 ms)
// and opening the split sheet of a context with 2,000 sessions (its sessions, the contexts merged
// into it and the day groups; goal: under 50 ms).

#include <functional>
#include <memory>
#include <string>
#include <utility> // before co_spawn.hpp, which uses std::exchange without including it (Boost 1.74)

#include <benchmark/benchmark.h>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>

#include "ContextStorage/ContextStore.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "Quorvel/ContextEditing/ContextMergeRequest.hpp"
#include "Quorvel/ContextEditing/ContextSplitRequest.hpp"
#include "Quorvel/ContextEditing/MergePickerView.hpp"
#include "Quorvel/ContextEditing/SessionSplitForm.hpp"
#include "bench/ScratchFolder.hpp"

namespace quorvel {
namespace {

constexpr double start = 1'672'531'200; // 2023-01-01 00:00 UTC
constexpr std::int64_t contexts = 5'000;
constexpr std::int64_t sessions = 50'000;
constexpr std::int64_t bigContext = 4'000; // holds 2,000 of the sessions
constexpr std::int64_t bigSessions = 2'000;

std::string numbers(std::int64_t count)
{
    return "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(count - 1) + ") ";
}

struct EditingStore {
    bench::ScratchFolder folder;
    std::shared_ptr<NotificationCenter> center = NotificationCenter::make();
    std::shared_ptr<ContextStore> store;

    EditingStore()
    {
        const auto file = folder.path() / "quorvel.sqlite";
        ContextStore::Options options;
        options.notifications = center;
        options.settings
            = std::make_shared<UserDefaults>(SettingsFolder::open(folder.path() / "settings", center), "bench");
        options.now = [] { return Date(start + 365 * 86'400.0); };
        store = ContextStore::open(
            file, [](const std::string& bundleID) { return std::optional<std::string>(bundleID); }, options);
        SQLiteConnection db(file);
        db.transaction([&] {
            // A context every ~105 minutes through the year; every tenth of the last ones merged into
            // the big one.
            db.run(numbers(contexts)
                    + "INSERT INTO contexts (id, productivity, name, about, status, issue_keys, created_at, "
                      "last_activity_at, merged_into, prompt_version) SELECT i + 1, CASE WHEN i % 3 = 2 THEN "
                      "'unproductive' ELSE 'productive' END, 'Context ' || i || ' report', 'Work on part ' || (i % 97), "
                      "'closed', '', ? + i * 6300, ? + i * 6300 + 3600, CASE WHEN i > 4500 AND i % 10 = 0 THEN ? END, "
                      "22 FROM n",
                { start, start, bigContext });
            db.run(numbers(sessions - bigSessions)
                    + "INSERT INTO sessions (id, context_id, name, start_at, end_at) SELECT i + 1, 1 + i % 3999, "
                      "'Session ' || i, ? + i * 600, ? + i * 600 + 500 FROM n",
                { start, start });
            db.run(numbers(bigSessions)
                    + "INSERT INTO sessions (id, context_id, name, start_at, end_at) SELECT ? + i + 1, ?, "
                      "'Session ' || i, ? + i * 7200, ? + i * 7200 + 3000 FROM n",
                { sessions - bigSessions, bigContext, start, start });
        });
    }
};

EditingStore& editingStore()
{
    static EditingStore bench;
    return bench;
}

ContextEditServices services()
{
    return { .store = [] { return editingStore().store; },
        .track = [](UsageEvent) {},
        .executor = MainExecutor::get(),
        .now = [] { return Date(start + 365 * 86'400.0); } };
}

void runUntil(const std::function<bool()>& done)
{
    auto& context = MainExecutor::defaultContext();
    context.restart();
    while (!done())
        context.run_one();
}

void mergePickerKeystroke(benchmark::State& state)
{
    auto request = std::make_shared<ContextMergeRequest>();
    request->open(bigContext, std::nullopt);
    const auto picker = MergePickerView::make(bigContext, { services(), nullptr, nullptr, request, AppCalendar("en_US", "UTC") });
    // The first search opens the editing store; a keystroke is timed once it is open.
    picker->setQuery("warm");
    runUntil([&] { return !picker->isSearching(); });
    std::size_t rows = 0;
    int keystroke = 0;
    for (auto _ : state) {
        // Alternate texts so that every keystroke searches.
        picker->setQuery(++keystroke % 2 ? "report" : "repor");
        runUntil([&] { return !picker->isSearching(); });
        rows = picker->rowModels().size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(mergePickerKeystroke)->Unit(benchmark::kMillisecond);

void openSplitSheet(benchmark::State& state)
{
    const auto request = ContextSplitRequest::make([] { return editingStore().store; });
    const AppCalendar calendar("en_US", "UTC");
    std::size_t days = 0;
    for (auto _ : state) {
        bool opened = false;
        auto opening = [&]() -> boost::asio::awaitable<void> {
            co_await request->open(bigContext, std::nullopt);
            opened = true;
        };
        boost::asio::co_spawn(MainExecutor::get(), opening(), boost::asio::detached);
        runUntil([&] { return opened; });
        const auto& sheet = *request->sheet.get();
        days = SessionSplitForm(sheet.sessions, sheet.mergedContexts, sheet.checked).days(calendar).size();
        benchmark::DoNotOptimize(days);
    }
    state.counters["days"] = static_cast<double>(days);
    state.counters["sessions"] = static_cast<double>(request->sheet.get()->sessions.size());
}
BENCHMARK(openSplitSheet)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorvel

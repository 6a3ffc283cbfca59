// The helper writes to the store after every judged screen and every analysed batch. This fills a
// real store file with a year of work (about 50,000 sessions) and reports the time of one screen
// judgment and of one 20-activity batch plan on it.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "ContextCore/Database/SQLiteValues.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "bench/ScratchFolder.hpp"

namespace quorvel {
namespace {

using bench::ScratchFolder;

constexpr double yearStart = 1'670'000'000;
constexpr int workDays = 250;
constexpr int contextsPerDay = 20;
constexpr int sessionsPerDay = 200;
constexpr int activitiesPerSession = 3;
constexpr int judgmentsPerDay = 400;
constexpr int framesPerDay = 240;
constexpr double workSeconds = 8 * 3600;

const std::vector<std::string> bundleIDs { "org.mozilla.firefox", "com.example.terminal", "com.example.editor",
    "com.example.chat", "org.libreoffice.LibreOffice" };

double dayStart(int day)
{
    return yearStart + 86400.0 * day;
}

// A year of contexts, sessions, activities, judgments and frames, written in one transaction.
void fillYear(const std::filesystem::path& file)
{
    SQLiteConnection db(file);
    db.transaction([&] {
        for (std::size_t app = 0; app < bundleIDs.size(); ++app)
            db.run("INSERT INTO apps (id, bundle_id, name) VALUES (?, ?, ?)",
                { static_cast<std::int64_t>(app + 1), bundleIDs[app], "App " + std::to_string(app) });
        std::int64_t contextID = 0;
        std::int64_t sessionID = 0;
        std::int64_t activityID = 0;
        std::int64_t judgmentID = 0;
        for (int day = 0; day < workDays; ++day) {
            const double start = dayStart(day);
            const std::int64_t firstContext = contextID + 1;
            for (int index = 0; index < contextsPerDay; ++index) {
                ++contextID;
                db.run("INSERT INTO contexts (id, productivity, name, about, status, issue_keys, created_at, "
                       "last_activity_at, status_changed_at, prompt_version, detected, stage) VALUES "
                       "(?, ?, ?, 'About the work', 'closed', '', ?, ?, ?, 22, 1, 'broad')",
                    { contextID, std::string(index % 4 == 0 ? "unproductive" : "productive"),
                        "Context " + std::to_string(contextID), static_cast<std::int64_t>(start),
                        static_cast<std::int64_t>(start + workSeconds), static_cast<std::int64_t>(start + workSeconds) });
            }
            const double sessionLength = workSeconds / sessionsPerDay;
            for (int index = 0; index < sessionsPerDay; ++index) {
                ++sessionID;
                const std::int64_t owner = firstContext + index % contextsPerDay;
                const double sessionStart = start + sessionLength * index;
                db.run("INSERT INTO sessions (id, context_id, name, boundary_reason, start_at, end_at) VALUES "
                       "(?, ?, 'Session', '', ?, ?)",
                    { sessionID, owner, static_cast<std::int64_t>(sessionStart),
                        static_cast<std::int64_t>(sessionStart + sessionLength) });
                for (int part = 0; part < activitiesPerSession; ++part) {
                    ++activityID;
                    const double activityStart = sessionStart + sessionLength / activitiesPerSession * part;
                    db.run("INSERT INTO activities (id, batch_id, start_at, end_at, app, text, clues, context_id, "
                           "session_id, prompt_version) VALUES (?, ?, ?, ?, 'Editor', 'Editing', '[\"file.cpp\"]', ?, "
                           "?, 22)",
                        { activityID, static_cast<std::int64_t>(day + 1), static_cast<std::int64_t>(activityStart),
                            static_cast<std::int64_t>(activityStart + sessionLength / activitiesPerSession), owner,
                            sessionID });
                }
            }
            for (int index = 0; index < judgmentsPerDay; ++index) {
                ++judgmentID;
                const double at = start + workSeconds / judgmentsPerDay * index;
                db.run("INSERT INTO quick_judgments (id, judged_at, app_id, context_id, returnable, guess_broad, "
                       "guess_narrower, guess_narrowest, has_subject, subject_since) VALUES "
                       "(?, ?, ?, ?, 1, 'Coding', 'The store', 'A query', 1, ?)",
                    { judgmentID, static_cast<std::int64_t>(at), static_cast<std::int64_t>(index % 5 + 1),
                        firstContext + index / (judgmentsPerDay / contextsPerDay),
                        static_cast<std::int64_t>(start + workSeconds / contextsPerDay * (index / contextsPerDay)) });
            }
            for (int index = 0; index < framesPerDay; ++index) {
                const double at = start + workSeconds / framesPerDay * index;
                db.run("INSERT INTO frames (captured_at, segment_path, frame_index, app_id, in_dock) VALUES "
                       "(?, ?, ?, ?, 1)",
                    { static_cast<std::int64_t>(at), "/recordings/" + std::to_string(day) + ".mp4",
                        static_cast<std::int64_t>(index), static_cast<std::int64_t>(index % 5 + 1) });
            }
        }
    });
}

struct YearStore {
    ScratchFolder folder;
    std::filesystem::path file = folder.path() / "quorvel.sqlite";
    std::shared_ptr<ContextStore> store;

    YearStore()
    {
        const AppNameLookup appName = [](const std::string& bundleID) { return std::optional(bundleID); };
        ContextStore::open(file, appName).reset(); // creates the schema
        fillYear(file);
        ContextStore::Options options;
        options.now = [] { return Date(dayStart(workDays) + 3600); };
        store = ContextStore::open(file, appName, options);
    }
};

// One judged screen an hour into the day after the year: it joins the newest context, stores its
// guess with the chain of the previous screen and moves an earlier screen there.
void applyScreenJudgment(benchmark::State& state)
{
    YearStore year;
    const std::int64_t newestContext = static_cast<std::int64_t>(workDays) * contextsPerDay;
    const std::int64_t newestJudgment = static_cast<std::int64_t>(workDays) * judgmentsPerDay;
    double at = dayStart(workDays) + 3600;
    for (auto _ : state) {
        ScreenJudgment judgment;
        judgment.time = Date(at);
        judgment.bundleID = bundleIDs.front();
        judgment.host = "docs.example.com";
        judgment.contextID = newestContext;
        judgment.promptVersion = 22;
        judgment.guess = ScreenJudgment::Guess { "Coding", "The store", "A query", true, { newestJudgment }, "Title" };
        judgment.moves = { { newestJudgment - 1, ScreenJudgment::Existing { newestContext } } };
        benchmark::DoNotOptimize(year.store->applyScreenJudgment(judgment));
        at += 30;
    }
}
BENCHMARK(applyScreenJudgment)->Iterations(200)->Unit(benchmark::kMillisecond);

// One analysed batch of 20 activities a minute long each, after the year: two new contexts and
// the newest stored one, an update with a return point, a rename and a session plan per context.
BatchPlan batchPlan(int number, double start)
{
    const std::int64_t newestContext = static_cast<std::int64_t>(workDays) * contextsPerDay;
    BatchPlan plan;
    const std::string path = "/recordings/batch-" + std::to_string(number) + ".mp4";
    plan.segments = { { path, Date(start), Date(start + 1200), 600 } };
    plan.start = Date(start);
    plan.end = Date(start + 1200);
    plan.newContexts = { { "n1", ContextProductivity::productive, "Bench work " + std::to_string(number), "About" },
        { "n2", ContextProductivity::unproductive, "Bench break " + std::to_string(number), "About" } };
    const std::vector<PlanContextRef> refs
        = { PlanContextRef::existing(newestContext), PlanContextRef::newContext("n1"), PlanContextRef::newContext("n2") };
    for (int index = 0; index < 20; ++index) {
        plan.activities.push_back({ Date(start + 60.0 * index), Date(start + 60.0 * (index + 1)), "Editor",
            "Editing " + std::to_string(index), { "file.cpp", "ABC-" + std::to_string(index) },
            refs[static_cast<std::size_t>(index % 3)], "Same file" });
    }
    plan.updates = { { refs[0], "Step " + std::to_string(number), false, std::nullopt, 18 } };
    plan.renames = { { newestContext, "Renamed " + std::to_string(number), "About" } };
    for (std::size_t ref = 0; ref < refs.size(); ++ref) {
        SessionPlan sessions { refs[ref], { { "Session", "Start" } }, {}, {} };
        for (std::size_t index = ref; index < 20; index += 3)
            sessions.assignments.push_back(
                { SessionPlan::ActivityRef::planned(index), SessionPlan::Target::newSession(0) });
        plan.sessions.push_back(std::move(sessions));
    }
    return plan;
}

void applyBatchPlan(benchmark::State& state)
{
    YearStore year;
    double start = dayStart(workDays) + 3600;
    int number = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const BatchPlan plan = batchPlan(++number, start);
        start += 1200;
        state.ResumeTiming();
        year.store->applyBatchPlan(plan, 22);
    }
}
BENCHMARK(applyBatchPlan)->Iterations(100)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorvel

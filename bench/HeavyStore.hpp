#pragma once

// A store file with one heavy day (8 hours of frames at a 2 s interval, 400 activities, 5,000
// quick judgments, 150 contexts) and 500,000 frames in all, the older ones running back without a
// gap from the day before: the benchmarks of the day views read it.
//
// The day's activities cover its first 6 hours, so the judgments of the last 2 hours are read
// as provisional time. The store's clock stands one minute after the last frame; the idle
// contexts are closed once on opening, so the listing runs on its everyday path.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "ContextStorage/ContextStore.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "bench/ScratchFolder.hpp"

namespace quorvel::bench {

inline constexpr std::int64_t dayStart = 1'700'006'400; // a midnight, UTC
inline constexpr std::int64_t workStart = dayStart + 9 * 3600;
inline constexpr std::int64_t dayFrames = 8 * 3600 / 2;
inline constexpr std::int64_t storeFrames = 500'000;
inline constexpr std::int64_t lastFrame = workStart + 2 * (dayFrames - 1);

// Rows 0 … count - 1 of a generated table `n(i)`.
inline std::string numbers(std::int64_t count)
{
    return "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(count - 1)
        + ") ";
}

inline void fillStore(SQLiteConnection& db)
{
    db.transaction([&] {
        db.execute(numbers(8)
            + "INSERT INTO apps (id, bundle_id, name) SELECT i + 1, 'com.example.app' || i, "
              "'App ' || i FROM n");
        db.execute("INSERT INTO sites (id, domain) VALUES (1, 'example.com')");
        db.execute(numbers(40)
            + "INSERT INTO hosts (id, name, site_id) SELECT i + 1, 'h' || i || '.example.com', 1 "
              "FROM n");
        // 150 contexts; the first 10 were merged into later ones; every fourth is unproductive;
        // the last 40 are open, half of them pinned.
        db.run(numbers(150)
                + "INSERT INTO contexts (id, productivity, name, about, status, issue_keys, created_at, "
                  "last_activity_at, merged_into, prompt_version, pinned) SELECT i + 1, CASE WHEN i % 4 = 3 THEN "
                  "'unproductive' ELSE 'productive' END, 'Context ' || i, 'About ' || i, CASE WHEN i >= 110 THEN "
                  "'open' ELSE 'closed' END, 'KEY-' || i, ?, ? + i * 190, CASE WHEN i < 10 THEN i + 21 END, 1, "
                  "CASE WHEN i >= 110 AND i % 2 = 0 THEN 1 ELSE 0 END FROM n",
            { workStart, workStart });
        db.run(numbers(200)
                + "INSERT INTO sessions (id, context_id, name, boundary_reason, start_at, end_at) SELECT i + 1, "
                  "11 + i % 140, 'Session ' || i, 'topic', ? + i * 108, ? + i * 108 + 100 FROM n",
            { workStart, workStart });
        db.run(numbers(400)
                + "INSERT INTO activities (id, batch_id, start_at, end_at, app, text, clues, context_id, session_id, "
                  "link_reason, prompt_version) SELECT i + 1, i / 20, ? + i * 54, ? + i * 54 + 54, 'App', "
                  "'Worked on ' || i, '[\"clue\",\"other\"]', 1 + (i * 7) % 150, 1 + i / 2, 'same topic', 1 FROM n",
            { workStart, workStart });
        db.run(numbers(5'000)
                + "INSERT INTO quick_judgments (id, judged_at, app_id, host_id, context_id) SELECT i + 1, "
                  "? + (i * 576) / 100, 1 + i % 8, CASE WHEN i % 3 = 0 THEN 1 + i % 40 END, CASE WHEN i % 20 <> 0 "
                  "THEN 1 + (i * 13) % 150 END FROM n",
            { workStart });
        // The day's frames from the start of work; the older ones run back from the day before.
        const std::string frames
            = "INSERT INTO frames (id, captured_at, segment_path, frame_index, idle_seconds, app_id, in_dock) "
              "SELECT ? + i, ? + ? * i, '/recordings/' || ((? + i) / 300) || '.mp4', i % 300, 0, 1 + (i / 45) % 8, 1 "
              "FROM n";
        db.run(numbers(dayFrames) + frames, { 1, workStart, 2, 0 });
        db.run(numbers(storeFrames - dayFrames) + frames, { dayFrames + 1, dayStart - 3600, -2, dayFrames });
        db.execute("INSERT INTO frame_hosts (frame_id, host_id) SELECT id, 1 + id % 40 FROM frames WHERE id % 3 = 0");
        db.run(numbers(48)
                + "INSERT INTO open_context_counts (recorded_at, productive, unproductive) SELECT ? + i * 600, "
                  "5 + i % 7, i % 3 FROM n",
            { workStart });
        db.run(numbers(150)
                + "INSERT INTO context_status_changes (context_id, status, changed_at) SELECT 1 + i, 'closed', "
                  "? + i * 190 FROM n",
            { workStart });
        db.run(numbers(10)
                + "INSERT INTO context_flags (context_id, reason, flagged_at, snapshot) SELECT 11 + i * 7, "
                  "'wrong', ?, '{}' FROM n",
            { workStart });
    });
}

struct BenchStore {
    ScratchFolder folder;
    std::shared_ptr<NotificationCenter> center = NotificationCenter::make();
    std::shared_ptr<ContextStore> store;

    BenchStore()
    {
        const auto file = folder.path() / "quorvel.sqlite";
        ContextStore::Options options;
        options.notifications = center;
        options.settings
            = std::make_shared<UserDefaults>(SettingsFolder::open(folder.path() / "settings", center), "bench");
        options.now = [] { return Date(static_cast<double>(lastFrame + 60)); };
        store = ContextStore::open(
            file, [](const std::string& bundleID) { return std::optional<std::string>(bundleID); }, options);
        SQLiteConnection db(file);
        fillStore(db);
        const auto frameCount = db.query(
            "SELECT COUNT(*) FROM frames", {}, [](const SQLiteConnection::Row& row) { return row.int64(0); });
        if (frameCount.front() != storeFrames)
            std::abort();
        store->openContexts(); // the due automatic closes, once
    }
};

inline BenchStore& benchStore()
{
    static BenchStore bench;
    return bench;
}

} // namespace quorvel::bench

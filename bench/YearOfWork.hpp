#pragma once

// A store holding a year of work: 365 days of eight hours with a frame every 30 seconds, an
// activity every 20 minutes and three new contexts a day, those of the last five days open.

#include <filesystem>
#include <string>

#include "ContextCore/Database/SQLiteConnection.hpp"
#include "ContextCore/Database/SQLiteValues.hpp"

namespace quorvel::bench {

inline constexpr double firstDay = 1'672'531'200; // 2023-01-01 00:00 UTC
inline constexpr int days = 365;
inline constexpr double day = 86'400;
inline constexpr double hour = 3'600;

inline void fillYear(const std::filesystem::path& file)
{
    SQLiteConnection db(file);
    db.transaction([&] {
        std::int64_t activityID = 0;
        for (int index = 0; index < days; ++index) {
            const double start = firstDay + index * day + 9 * hour;
            for (int slot = 0; slot < 3; ++slot) {
                const std::int64_t id = index * 3 + slot + 1;
                const double created = start + slot * hour * 8 / 3;
                const bool open = index >= days - 5;
                db.run("INSERT INTO contexts (id, productivity, name, about, status, issue_keys, created_at, "
                       "last_activity_at, prompt_version, pinned, closed_explicitly, detected) "
                       "VALUES (?, ?, ?, ?, ?, '', ?, ?, 22, 0, 0, 1)",
                    { id, std::string(slot == 2 ? "unproductive" : "productive"),
                        "Context " + std::to_string(id), "Work on part " + std::to_string(id % 97),
                        std::string(open ? "open" : "closed"), SQLiteValues::seconds(Date(created)),
                        SQLiteValues::seconds(Date(created + hour * 8 / 3)) });
            }
            for (double at = start; at < start + 8 * hour; at += 20 * 60) {
                const std::int64_t contextID = index * 3 + static_cast<std::int64_t>((at - start) / (hour * 8 / 3)) + 1;
                db.run("INSERT INTO activities (id, batch_id, start_at, end_at, app, text, clues, context_id, "
                       "prompt_version) VALUES (?, 1, ?, ?, 'Editor', 'Writing code', '[]', ?, 22)",
                    { ++activityID, SQLiteValues::seconds(Date(at)), SQLiteValues::seconds(Date(at + 20 * 60)),
                        contextID });
            }
            for (double at = start; at < start + 8 * hour; at += 30)
                db.run("INSERT INTO frames (captured_at, segment_path, frame_index) VALUES (?, ?, ?)",
                    { SQLiteValues::seconds(Date(at)), "/segments/" + std::to_string(index) + ".mp4",
                        static_cast<std::int64_t>((at - start) / 30) });
        }
    });
}

} // namespace quorvel::bench

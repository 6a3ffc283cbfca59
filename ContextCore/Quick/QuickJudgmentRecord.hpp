#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ContextCore/Quick/QuickJudgmentInput.hpp"
#include "ContextCore/Quick/QuickOutput.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/JsonFwd.hpp"

namespace quorvel {

// One line of the judgment log: what the model was given for one screen judgment of the
// built-in screen rule and what came of it. The log is a folder of JSON-lines files, one per
// calendar day, kept for 30 days, and only development builds (a bundle identifier other than
// the product's own) write it.
struct QuickJudgmentRecord {
    std::int64_t judgedAt = 0; // whole Unix seconds, rounded down
    std::string engine; // QuickEngine::flowEngineID or subjectEngineID
    std::string model; // assigned to the quick task; empty when none is
    std::optional<std::string> effort; // raw value of the assigned effort
    double seconds = 0; // duration of the model call, on a monotonic clock
    QuickJudgmentInput input;
    std::map<std::string, std::int64_t, std::less<>> keys; // short key in the prompt -> row id
    std::int64_t judgedFrameAt = 0; // capture moment of the judged screen, whole Unix seconds
    std::optional<std::int64_t> previousFrameAt; // of the previous screen's image, when one went along
    QuickOutput output;
    std::optional<std::int64_t> contextID;
    std::optional<std::string> ruleSnapshot; // fingerprint of the rule set in force

    // The log folder inside the app's support folder.
    static constexpr std::string_view directory = "judgment-lab/inputs";
    static constexpr int keepDays = 30;

    // Every field under its name; absent optional fields are left out. Reading requires the others.
    Json json() const;
    static QuickJudgmentRecord fromJson(const Json& json, const std::string& path = "record");

    // The record as one log line: compact JSON with slashes written "\/", and a line feed.
    std::string logLine() const;

    // Whether a program with this bundle identifier writes the log: not when the identifier, less
    // a trailing ".helper", is the product's own.
    static bool isLoggedBy(std::string_view bundleIdentifier);

    // "2026-03-05.jsonl": the day of the date in the calendar.
    static std::string fileName(Date date, const AppCalendar& calendar);

    // The names among `names` of day files older than `keepDays` days before `now` (the file of
    // exactly 30 days ago stays); names of another length or extension are never among them. In
    // the order given.
    static std::vector<std::string> expiredFileNames(
        std::span<const std::string> names, Date now, const AppCalendar& calendar);

    friend bool operator==(const QuickJudgmentRecord&, const QuickJudgmentRecord&) = default;
};

} // namespace quorvel

#include "ContextCore/Quick/QuickJudgmentRecord.hpp"

#include "ContextCore/Day/DayText.hpp"
#include "ContextCore/Database/JsonItems.hpp"
#include "ContextCore/Quick/QuickTrigger.hpp"

namespace quorvel {

namespace {

constexpr std::string_view helperSuffix = ".helper";
constexpr std::string_view fileExtension = ".jsonl";

std::map<std::string, std::int64_t, std::less<>> readKeys(const JsonObjectReader& reader)
{
    const JsonObjectReader keys = reader.object("keys");
    std::map<std::string, std::int64_t, std::less<>> result;
    for (const auto& item : keys.json().items())
        result.emplace(item.key(), keys.int64(item.key()));
    return result;
}

} // namespace

Json QuickJudgmentRecord::json() const
{
    Json keysObject = Json::object();
    for (const auto& [key, id] : keys)
        keysObject[key] = id;
    Json object {
        { "judgedAt", judgedAt },
        { "engine", engine },
        { "model", model },
        { "seconds", seconds },
        { "input", input.json() },
        { "keys", std::move(keysObject) },
        { "judgedFrameAt", judgedFrameAt },
        { "output", output.json() },
    };
    if (effort)
        object["effort"] = *effort;
    if (previousFrameAt)
        object["previousFrameAt"] = *previousFrameAt;
    if (contextID)
        object["contextID"] = *contextID;
    if (ruleSnapshot)
        object["ruleSnapshot"] = *ruleSnapshot;
    return object;
}

QuickJudgmentRecord QuickJudgmentRecord::fromJson(const Json& json, const std::string& path)
{
    const JsonObjectReader reader(json, path);
    const JsonObjectReader input = reader.object("input");
    const JsonObjectReader output = reader.object("output");
    return {
        .judgedAt = reader.int64("judgedAt"),
        .engine = reader.string("engine"),
        .model = reader.string("model"),
        .effort = reader.optionalString("effort"),
        .seconds = reader.number("seconds"),
        .input = QuickJudgmentInput::fromJson(input.json(), input.path()),
        .keys = readKeys(reader),
        .judgedFrameAt = reader.int64("judgedFrameAt"),
        .previousFrameAt = reader.optionalInt64("previousFrameAt"),
        .output = QuickOutput::fromJson(output.json(), output.path()),
        .contextID = reader.optionalInt64("contextID"),
        .ruleSnapshot = reader.optionalString("ruleSnapshot"),
    };
}

std::string QuickJudgmentRecord::logLine() const
{
    // A slash only ever occurs inside a JSON string, where "\/" reads back as "/".
    const std::string compact = canonicalJson(json());
    std::string line;
    line.reserve(compact.size() + 1);
    for (const char character : compact) {
        if (character == '/')
            line += '\\';
        line += character;
    }
    line += '\n';
    return line;
}

bool QuickJudgmentRecord::isLoggedBy(std::string_view bundleIdentifier)
{
    if (bundleIdentifier.ends_with(helperSuffix))
        bundleIdentifier.remove_suffix(helperSuffix.size());
    return bundleIdentifier != QuickTrigger::appBundleID;
}

std::string QuickJudgmentRecord::fileName(Date date, const AppCalendar& calendar)
{
    return DayText::dayKey(date, calendar) + std::string(fileExtension);
}

std::vector<std::string> QuickJudgmentRecord::expiredFileNames(
    std::span<const std::string> names, Date now, const AppCalendar& calendar)
{
    std::string cutoff;
    try {
        cutoff = fileName(calendar.adding(AppCalendar::Component::day, -keepDays, now), calendar);
    } catch (const CalendarError&) {
        return {}; // no cutoff day, nothing expires
    }
    std::vector<std::string> expired;
    for (const std::string& name : names) {
        if (name.size() == cutoff.size() && name.ends_with(fileExtension) && name < cutoff)
            expired.push_back(name);
    }
    return expired;
}

} // namespace quorvel

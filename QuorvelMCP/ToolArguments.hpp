#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ContextCore/Records/ContextProductivity.hpp"
#include "ContextCore/Records/ProjectRecord.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/DateInterval.hpp"
#include "Foundation/Json.hpp"

namespace quorvel::ToolArguments {

// The readers of an MCP tool call's arguments object. Each picks one key and either gives the
// typed value, says the argument was not given, or throws ToolError with the message the agent
// sees word for word. An absent key and JSON null are alike (the project excepted, where null
// means no project); no reader converts between JSON kinds, so a number written as a string is
// no number and 2.0 is no integer.

inline constexpr std::int64_t maxLimit = 200;

// "<key> must be a string."
std::optional<std::string> stringArgument(const Json& arguments, std::string_view key);
// Every text an agent passes, through this one reader: stringArgument without the bidirectional
// embeddings, overrides and isolates. A text the app stores and shows among its own (a name, a
// description, a latest step, a note, a flag's reason) would reorder what follows it on screen
// with them; and a text compared with stored or fixed ones (a query, a project's name, a choice,
// a day) must match what the store keeps without them, so that a name copied with its controls
// still finds its context.
std::optional<std::string> textArgument(const Json& arguments, std::string_view key);
// A JSON integer within the signed 64-bit range; "<key> must be an integer."
std::optional<std::int64_t> integerArgument(const Json& arguments, std::string_view key);
// integerArgument of a key that must be given; "<key> is required." when it is not.
std::int64_t requiredIntegerArgument(const Json& arguments, std::string_view key);
// "<key> must be true or false."
std::optional<bool> boolArgument(const Json& arguments, std::string_view key);
// One of the allowed texts, exactly (as textArgument reads it); "<key> must be a string." or
// "<key> must be one of a, b.".
std::optional<std::string> choiceArgument(
    const Json& arguments, std::string_view key, std::span<const std::string_view> allowed);
// "name" as a text (textArgument), trimmed of white space and line breaks; "name must be a
// string." or "name is empty.".
std::optional<std::string> nameArgument(const Json& arguments);
// "productivity": "productive" or "unproductive".
std::optional<ContextProductivity> productivityArgument(const Json& arguments);
// "limit", or the default; "limit must be an integer." or "limit must be between 1 and 200.".
std::int64_t limitArgument(const Json& arguments, std::int64_t defaultValue);
// A project argument: not given (nothing), explicitly none (an empty inner value), or a project.
using ProjectChoice = std::optional<std::optional<std::int64_t>>;

// "project": a project name (read as textArgument and trimmed, compared exactly with each stored
// name in the given order)
// gives that project, JSON null gives none, and no key gives nothing (the caller leaves the
// project as it is, or to the models). `projects` is asked only for a name. Throws
// "project must be a string or null." and "Project <text> does not exist. Existing projects:
// <names>" (no full stop; "none" without projects).
ProjectChoice projectArgument(const Json& arguments, const std::function<std::vector<ProjectRecord>()>& projects);

// The start of the day named by exactly four digits, "-", two digits, "-", two digits, when the
// calendar has that day (not 2025-02-30); nothing otherwise.
std::optional<Date> parseDay(std::string_view text, const AppCalendar& calendar);
// The start of the calendar day after the day that starts at `day` (23 or 25 hours later across
// a clock change); "Could not compute the next day." when the calendar gives none.
Date nextDay(Date day, const AppCalendar& calendar);
// The day rule: the key (as textArgument reads it) as a YYYY-MM-DD day of the calendar that is
// `today` or earlier.
// "<key> must be a real date in YYYY-MM-DD format: <text>" or "<key> must be today or earlier:
// <text>", the text as given.
std::optional<Date> dayArgument(const Json& arguments, std::string_view key, const AppCalendar& calendar, Date today);
// "from" and "to" as the half-open period from the start of `from` (the distant past when not
// given) to the start of the day after `to` (after today when not given); nothing when neither
// is given. "from must be the same as or earlier than to."
std::optional<DateInterval> dateRange(const Json& arguments, const AppCalendar& calendar, Date today);

} // namespace quorvel::ToolArguments

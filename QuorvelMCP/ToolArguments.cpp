#include "QuorvelMCP/ToolArguments.hpp"

#include "Foundation/RawValue.hpp"
#include "Foundation/Text.hpp"
#include "QuorvelMCP/ToolError.hpp"

#include <limits>

namespace quorvel::ToolArguments {
namespace {

// The value under the key; nothing when absent or null.
const Json* given(const Json& arguments, std::string_view key)
{
    if (!arguments.is_object())
        return nullptr;
    const auto member = arguments.find(key);
    if (member == arguments.end() || member->is_null())
        return nullptr;
    return &*member;
}

[[noreturn]] void kindError(std::string_view key, std::string_view kind)
{
    throw ToolError(std::string(key) + " must be " + std::string(kind) + ".");
}

std::string joined(std::span<const std::string_view> texts, std::string_view separator)
{
    std::string result;
    for (const auto text : texts) {
        if (!result.empty())
            result += separator;
        result += text;
    }
    return result;
}

// The decimal value of a group of ASCII digits.
std::optional<int> digits(std::string_view text)
{
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

std::optional<std::string> stringArgument(const Json& arguments, std::string_view key)
{
    const Json* value = given(arguments, key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        kindError(key, "a string");
    return value->get<std::string>();
}

std::optional<std::string> textArgument(const Json& arguments, std::string_view key)
{
    auto text = stringArgument(arguments, key);
    if (text)
        text = withoutDirectionalFormatting(*text);
    return text;
}

std::optional<std::int64_t> integerArgument(const Json& arguments, std::string_view key)
{
    const Json* value = given(arguments, key);
    if (!value)
        return std::nullopt;
    if (value->is_number_unsigned()) {
        const auto number = value->get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            kindError(key, "an integer");
        return static_cast<std::int64_t>(number);
    }
    if (!value->is_number_integer())
        kindError(key, "an integer");
    return value->get<std::int64_t>();
}

std::int64_t requiredIntegerArgument(const Json& arguments, std::string_view key)
{
    const auto value = integerArgument(arguments, key);
    if (!value)
        throw ToolError(std::string(key) + " is required.");
    return *value;
}

std::optional<bool> boolArgument(const Json& arguments, std::string_view key)
{
    const Json* value = given(arguments, key);
    if (!value)
        return std::nullopt;
    if (!value->is_boolean())
        kindError(key, "true or false");
    return value->get<bool>();
}

std::optional<std::string> choiceArgument(
    const Json& arguments, std::string_view key, std::span<const std::string_view> allowed)
{
    auto text = textArgument(arguments, key);
    if (!text)
        return std::nullopt;
    for (const auto choice : allowed)
        if (*text == choice)
            return text;
    throw ToolError(std::string(key) + " must be one of " + joined(allowed, ", ") + ".");
}

std::optional<std::string> nameArgument(const Json& arguments)
{
    const auto text = textArgument(arguments, "name");
    if (!text)
        return std::nullopt;
    std::string name = trimmingWhitespaceAndNewlines(*text);
    if (name.empty())
        throw ToolError("name is empty.");
    return name;
}

std::optional<ContextProductivity> productivityArgument(const Json& arguments)
{
    static constexpr auto choices = [] {
        constexpr auto cases = allCases<ContextProductivity>();
        std::array<std::string_view, cases.size()> texts {};
        for (std::size_t index = 0; index < cases.size(); ++index)
            texts[index] = rawValue(cases[index]);
        return texts;
    }();
    const auto text = choiceArgument(arguments, "productivity", choices);
    if (!text)
        return std::nullopt;
    return fromRawValue<ContextProductivity>(*text);
}

std::int64_t limitArgument(const Json& arguments, std::int64_t defaultValue)
{
    const std::int64_t limit = integerArgument(arguments, "limit").value_or(defaultValue);
    // Compared as it is: a limit near the smallest integer must not wrap around.
    if (limit < 1 || limit > maxLimit)
        throw ToolError("limit must be between 1 and " + std::to_string(maxLimit) + ".");
    return limit;
}

ProjectChoice projectArgument(const Json& arguments, const std::function<std::vector<ProjectRecord>()>& projects)
{
    const auto member = arguments.is_object() ? arguments.find("project") : arguments.end();
    if (!arguments.is_object() || member == arguments.end())
        return std::nullopt;
    if (member->is_null())
        return std::optional<std::int64_t>();
    if (!member->is_string())
        throw ToolError("project must be a string or null.");
    const std::string text = *textArgument(arguments, "project");
    const std::string wanted = trimmingWhitespaceAndNewlines(text);
    const auto all = projects();
    // A name the app stored with direction controls is picked by the name the agent is shown.
    for (const auto& project : all)
        if (withoutDirectionalFormatting(project.name) == wanted)
            return project.id;
    std::string names;
    for (const auto& project : all)
        names += (names.empty() ? "" : ", ") + project.name;
    throw ToolError("Project " + text + " does not exist. Existing projects: " + (all.empty() ? "none" : names));
}

std::optional<Date> parseDay(std::string_view text, const AppCalendar& calendar)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    const auto year = digits(text.substr(0, 4));
    const auto month = digits(text.substr(5, 2));
    const auto day = digits(text.substr(8, 2));
    if (!year || !month || !day)
        return std::nullopt;
    try {
        const auto date = calendar.date({ *year, *month, *day, 0, 0, 0 });
        if (!date)
            return std::nullopt;
        const auto fields = calendar.components(*date);
        if (fields.year != *year || fields.month != *month || fields.day != *day)
            return std::nullopt;
        return calendar.startOfDay(*date);
    } catch (const CalendarError&) {
        return std::nullopt;
    }
}

Date nextDay(Date day, const AppCalendar& calendar)
{
    try {
        // The start of the next day also where a clock change skips its midnight, when one day
        // from a day that starts at 01:00 would end at 01:00.
        return calendar.startOfDay(calendar.adding(AppCalendar::Component::day, 1, day));
    } catch (const CalendarError&) {
        throw ToolError("Could not compute the next day.");
    }
}

std::optional<Date> dayArgument(const Json& arguments, std::string_view key, const AppCalendar& calendar, Date today)
{
    const auto text = textArgument(arguments, key);
    if (!text)
        return std::nullopt;
    const auto day = parseDay(*text, calendar);
    if (!day)
        throw ToolError(std::string(key) + " must be a real date in YYYY-MM-DD format: " + *text);
    if (*day > today)
        throw ToolError(std::string(key) + " must be today or earlier: " + *text);
    return day;
}

std::optional<DateInterval> dateRange(const Json& arguments, const AppCalendar& calendar, Date today)
{
    const auto from = dayArgument(arguments, "from", calendar, today);
    const auto to = dayArgument(arguments, "to", calendar, today);
    if (!from && !to)
        return std::nullopt;
    if (from && to && *from > *to)
        throw ToolError("from must be the same as or earlier than to.");
    return DateInterval { from.value_or(Date::distantPast()), nextDay(to.value_or(today), calendar) };
}

} // namespace quorvel::ToolArguments

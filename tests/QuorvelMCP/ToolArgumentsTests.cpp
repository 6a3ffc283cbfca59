#include "QuorvelMCP/ToolArguments.hpp"

#include "QuorvelMCP/ToolError.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace quorvel {
namespace {

using namespace ToolArguments;

// The message of the ToolError that `read` throws; "" when it throws none.
std::string failure(const std::function<void()>& read)
{
    try {
        read();
    } catch (const ToolError& error) {
        return error.message();
    }
    return "";
}

Json arguments(std::string_view text)
{
    return parseJson(text);
}

TEST(ToolArgumentsTest, ReadersTakeOnlyTheirOwnKindAndTreatNullAsAbsent)
{
    const Json given = arguments(R"({"text":"a","number":-9223372036854775808,"flag":false,"nothing":null})");
    EXPECT_EQ(stringArgument(given, "text"), "a");
    EXPECT_EQ(integerArgument(given, "number"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(boolArgument(given, "flag"), false);
    EXPECT_EQ(stringArgument(given, "nothing"), std::nullopt);
    EXPECT_EQ(integerArgument(given, "missing"), std::nullopt);
    EXPECT_EQ(boolArgument(Json::object(), "flag"), std::nullopt);

    const std::vector<std::pair<std::string, std::function<void(const Json&)>>> readers {
        { "must be a string.", [](const Json& a) { stringArgument(a, "key"); } },
        { "must be an integer.", [](const Json& a) { integerArgument(a, "key"); } },
        { "must be true or false.", [](const Json& a) { boolArgument(a, "key"); } },
    };
    for (const char* value : { R"("10")", "2.5", "2.0", "true", "[1]", R"({"a":1})", "9223372036854775808" }) {
        const Json wrong = arguments(std::string(R"({"key":)") + value + "}");
        const int fitting = wrong["key"].is_string() ? 0 : wrong["key"].is_boolean() ? 2 : -1;
        for (std::size_t index = 0; index < readers.size(); ++index) {
            const std::string message = failure([&] { readers[index].second(wrong); });
            if (static_cast<int>(index) == fitting)
                EXPECT_EQ(message, "") << value;
            else
                EXPECT_EQ(message, "key " + readers[index].first) << value;
        }
    }
}

TEST(ToolArgumentsTest, ChoicesAndProductivity)
{
    static constexpr std::array<std::string_view, 3> statuses { "open", "closed", "all" };
    EXPECT_EQ(choiceArgument(arguments(R"({"status":"all"})"), "status", statuses), "all");
    EXPECT_EQ(failure([] { choiceArgument(arguments(R"({"status":"Open"})"), "status", statuses); }),
        "status must be one of open, closed, all.");
    EXPECT_EQ(
        failure([] { choiceArgument(arguments(R"({"status":3})"), "status", statuses); }), "status must be a string.");

    EXPECT_EQ(productivityArgument(arguments(R"({"productivity":"unproductive"})")), ContextProductivity::unproductive);
    EXPECT_EQ(productivityArgument(arguments(R"({"productivity":null})")), std::nullopt);
    EXPECT_EQ(failure([] { productivityArgument(arguments(R"({"productivity":"all"})")); }),
        "productivity must be one of productive, unproductive.");
}

TEST(ToolArgumentsTest, EveryTextReaderDropsTheDirectionControls)
{
    static constexpr std::array<std::string_view, 2> statuses { "open", "all" };
    const AppCalendar calendar("en_US", "UTC");
    const Date today = *parseDay("2025-03-10", calendar);
    const Json marked = arguments(R"({"text":"\u202Ea\u2069","status":"\u2066all\u2069",)"
                                  R"("date":"\u202A2025-03-10\u202C","project":"\u202BWebsite "})");
    EXPECT_EQ(textArgument(marked, "text"), "a");
    EXPECT_EQ(choiceArgument(marked, "status", statuses), "all");
    EXPECT_EQ(dayArgument(marked, "date", calendar, today), today);
    EXPECT_EQ(projectArgument(marked, [] { return std::vector<ProjectRecord> { { 3, "Website" } }; }), ProjectChoice(3));
    EXPECT_EQ(projectArgument(arguments(R"({"project":"Website"})"),
                  [] { return std::vector<ProjectRecord> { { 3, "\u2066Web\u202Esite\u2069" } }; }),
        ProjectChoice(3));
    // What the agent sees repeated is the text the comparison used.
    EXPECT_EQ(failure([&] { projectArgument(marked, [] { return std::vector<ProjectRecord>(); }); }),
        "Project Website  does not exist. Existing projects: none");
}

TEST(ToolArgumentsTest, LimitStaysWithinOneToTwoHundredWithoutWrappingAround)
{
    EXPECT_EQ(limitArgument(Json::object(), 50), 50);
    EXPECT_EQ(limitArgument(arguments(R"({"limit":null})"), 100), 100);
    EXPECT_EQ(limitArgument(arguments(R"({"limit":1})"), 50), 1);
    EXPECT_EQ(limitArgument(arguments(R"({"limit":200})"), 50), 200);
    for (const char* value : { "0", "-5", "201", "-9223372036854775808", "9223372036854775807" })
        EXPECT_EQ(failure([&] { limitArgument(arguments(std::string(R"({"limit":)") + value + "}"), 50); }),
            "limit must be between 1 and 200.")
            << value;
    EXPECT_EQ(failure([] { limitArgument(Json::object(), 0); }), "limit must be between 1 and 200.");
    EXPECT_EQ(failure([] { limitArgument(arguments(R"({"limit":"10"})"), 50); }), "limit must be an integer.");
    EXPECT_EQ(failure([] { limitArgument(arguments(R"({"limit":2.5})"), 50); }), "limit must be an integer.");
}

TEST(ToolArgumentsTest, NameIsTrimmedAndMustNotBeBlank)
{
    EXPECT_EQ(nameArgument(arguments(R"({"name":"  Fix login \n"})")), "Fix login");
    EXPECT_EQ(nameArgument(Json::object()), std::nullopt);
    EXPECT_EQ(failure([] { nameArgument(arguments(R"({"name":"   "})")); }), "name is empty.");
    EXPECT_EQ(failure([] { nameArgument(arguments(R"({"name":5})")); }), "name must be a string.");
}

TEST(ToolArgumentsTest, ProjectIsANameNullOrNotGiven)
{
    int loads = 0;
    std::vector<ProjectRecord> stored { { 3, "Website" }, { 7, "Mobile App" } };
    const auto projects = [&] {
        ++loads;
        return stored;
    };
    EXPECT_EQ(projectArgument(Json::object(), projects), ProjectChoice());
    EXPECT_EQ(projectArgument(arguments(R"({"project":null})"), projects), ProjectChoice(std::optional<std::int64_t>()));
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(projectArgument(arguments(R"({"project":" Website\n"})"), projects), ProjectChoice(3));
    EXPECT_EQ(failure([&] { projectArgument(arguments(R"({"project":" website"})"), projects); }),
        "Project  website does not exist. Existing projects: Website, Mobile App");
    EXPECT_EQ(failure([&] { projectArgument(arguments(R"({"project":7})"), projects); }),
        "project must be a string or null.");
    stored.clear();
    EXPECT_EQ(failure([&] { projectArgument(arguments(R"({"project":"Website"})"), projects); }),
        "Project Website does not exist. Existing projects: none");
}

TEST(ToolArgumentsTest, ParseDayTakesOnlyRealDaysWrittenInFull)
{
    const AppCalendar calendar("en_US", "Asia/Seoul");
    EXPECT_EQ(parseDay("2024-02-29", calendar), Date(1709132400)); // 2024-02-29T00:00+09:00
    for (const char* text : { "2025-02-29", "2025-02-30", "2025-13-01", "2025-04-00", "2025-1-05", " 2025-01-05",
             "2025-01-05 ", "2025-01-05T00:00", "2025/01/05", "+025-01-05",
             "\xD9\xA2"
             "025-01-05",
             "" })
        EXPECT_EQ(parseDay(text, calendar), std::nullopt) << text;
}

TEST(ToolArgumentsTest, DaysFollowTheCalendarAcrossClockChanges)
{
    // Clocks went from 00:00 to 01:00 in São Paulo on 2018-11-04: that day starts at 01:00.
    const AppCalendar saoPaulo("en_US", "America/Sao_Paulo");
    const auto skipped = parseDay("2018-11-04", saoPaulo);
    ASSERT_TRUE(skipped);
    EXPECT_EQ(saoPaulo.components(*skipped).hour, 1);
    EXPECT_EQ(nextDay(*skipped, saoPaulo).secondsSince(*skipped), 23 * 3600);

    const AppCalendar berlin("en_US", "Europe/Berlin");
    const Date autumn = *parseDay("2025-10-26", berlin);
    EXPECT_EQ(nextDay(autumn, berlin).secondsSince(autumn), 25 * 3600);
}

TEST(ToolArgumentsTest, DayRuleAndDateRange)
{
    const AppCalendar calendar("en_US", "UTC");
    const Date today = *parseDay("2025-03-10", calendar);
    EXPECT_EQ(dayArgument(arguments(R"({"date":"2025-03-10"})"), "date", calendar, today), today);
    EXPECT_EQ(dayArgument(Json::object(), "date", calendar, today), std::nullopt);
    EXPECT_EQ(failure([&] { dayArgument(arguments(R"({"date":"2025-03-11"})"), "date", calendar, today); }),
        "date must be today or earlier: 2025-03-11");
    EXPECT_EQ(failure([&] { dayArgument(arguments(R"({"date":"2025-02-30"})"), "date", calendar, today); }),
        "date must be a real date in YYYY-MM-DD format: 2025-02-30");
    EXPECT_EQ(failure([&] { dayArgument(arguments(R"({"date":20250310})"), "date", calendar, today); }),
        "date must be a string.");

    EXPECT_EQ(dateRange(Json::object(), calendar, today), std::nullopt);
    EXPECT_EQ(dateRange(arguments(R"({"from":"2025-03-09","to":"2025-03-09"})"), calendar, today),
        (DateInterval { today.adding(-86400), today }));
    EXPECT_EQ(
        dateRange(arguments(R"({"to":"2025-03-09"})"), calendar, today), (DateInterval { Date::distantPast(), today }));
    EXPECT_EQ(dateRange(arguments(R"({"from":"2025-03-01"})"), calendar, today),
        (DateInterval { today.adding(-9 * 86400), today.adding(86400) }));
    EXPECT_EQ(failure([&] { dateRange(arguments(R"({"from":"2025-03-10","to":"2025-03-09"})"), calendar, today); }),
        "from must be the same as or earlier than to.");
    EXPECT_EQ(failure([&] { dateRange(arguments(R"({"from":"bad","to":"worse"})"), calendar, today); }),
        "from must be a real date in YYYY-MM-DD format: bad");
}

} // namespace
} // namespace quorvel

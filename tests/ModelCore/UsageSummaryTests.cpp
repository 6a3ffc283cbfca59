#include "ModelCore/UsageFormat.hpp"
#include "ModelCore/UsageSummary.hpp"

#include <cmath>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

const AppCalendar seoul("en_US", "Asia/Seoul");
// 2026-03-07 15:00 in Seoul (a Saturday).
const Date now(1772863200);

ModelCallRecord call(Date at, UsageRule rule, std::optional<double> cost, std::string model = "gpt-5",
    TokenUsage usage = { 100, 10, 20 })
{
    return { at, rule, ModelKind::openAI, "OpenAI", std::move(model), usage, cost, true };
}

const UsageRule quick = UsageRule::builtIn(ModelTask::quick);
const UsageRule link = UsageRule::builtIn(ModelTask::link);

TEST(UsageSummary, EmptyWindow)
{
    const UsageSummary summary({}, now, seoul);
    ASSERT_EQ(summary.days().size(), 30u);
    EXPECT_EQ(summary.days().back(), seoul.startOfDay(now));
    EXPECT_EQ(summary.days().front(), seoul.adding(AppCalendar::Component::day, -29, seoul.startOfDay(now)));
    EXPECT_EQ(summary.days().front(), UsageSummary::windowStart(now, seoul));
    EXPECT_TRUE(summary.bars().empty());
    EXPECT_TRUE(summary.isEmpty());
    EXPECT_EQ(summary.tokens(), 0);
    const auto& table = summary.table();
    ASSERT_EQ(table.rows.size(), 6u);
    for (const auto& row : table.rows) {
        EXPECT_EQ(row.calls, 0);
        EXPECT_EQ(row.cost, 0.0);
        EXPECT_TRUE(row.models.empty());
    }
    EXPECT_EQ(table.cost, 0.0);
    EXPECT_FALSE(table.hasUnknownCost);
}

TEST(UsageSummary, ThirtyDayWindowAndBars)
{
    const Date today = seoul.startOfDay(now);
    const Date start = UsageSummary::windowStart(now, seoul);
    const std::vector<ModelCallRecord> records {
        call(start.adding(-1), quick, 1.0), // before the window
        call(start, quick, 0.5), // first moment of the window
        call(today.adding(3600), link, 0.25), // earlier today
        call(today.adding(86399), UsageRule::fromTask("a"), 0.1), // later today
        call(today.adding(7200), UsageRule::fromTask("b"), std::nullopt),
        call(today.adding(86400), quick, 9.0), // tomorrow
    };
    const UsageSummary summary(records, now, seoul);
    ASSERT_EQ(summary.records().size(), 4u);
    EXPECT_EQ(summary.records()[0].day, start);
    EXPECT_EQ(summary.records()[1].day, today);
    EXPECT_TRUE(summary.hasRecords(today));
    EXPECT_FALSE(summary.hasRecords(seoul.adding(AppCalendar::Component::day, -1, today)));

    EXPECT_EQ(summary.bars(),
        (std::vector<UsageBar> {
            { start, quick, 0.5, 120 },
            { today, link, 0.25, 120 },
            { today, UsageRule::custom(), 0.1, 240 },
        }));
    EXPECT_EQ(summary.tokens(), 480);
    EXPECT_EQ(summary.table().calls, 4);
    EXPECT_DOUBLE_EQ(summary.table().cost, 0.85);
    EXPECT_TRUE(summary.table().hasUnknownCost);
    ASSERT_EQ(summary.table().rows.size(), 7u);
    EXPECT_EQ(summary.table().rows.back().rule, UsageRule::custom());
    EXPECT_EQ(summary.table().rows.back().calls, 2);

    const auto todayTable = summary.table(today);
    EXPECT_EQ(todayTable.calls, 3);
    EXPECT_EQ(todayTable.rows[0].calls, 0);
    EXPECT_EQ(todayTable.rows[2].calls, 1);
}

TEST(UsageRow, CostsAndModels)
{
    const std::vector<ModelCallRecord> records {
        call(now, link, 0.5, "b-model"),
        call(now, link, std::nullopt, "a-model"),
        call(now, link, 0.25, "b-model"),
        call(now, quick, std::nullopt, "z-model"),
        call(now, quick, std::nullopt, "c-model"),
    };
    const auto linkRow = UsageRow::make(link, records);
    ASSERT_TRUE(linkRow);
    EXPECT_EQ(linkRow->calls, 3);
    EXPECT_EQ(linkRow->input, 300);
    EXPECT_EQ(linkRow->output, 60);
    EXPECT_EQ(linkRow->cost, 0.75);
    EXPECT_EQ(linkRow->models, (std::vector<std::string> { "OpenAI \u00B7 b-model", "OpenAI \u00B7 a-model" }));

    const auto quickRow = UsageRow::make(quick, records);
    EXPECT_EQ(quickRow->cost, std::nullopt);
    EXPECT_EQ(quickRow->models, (std::vector<std::string> { "OpenAI \u00B7 c-model", "OpenAI \u00B7 z-model" }));

    EXPECT_EQ(UsageRow::make(UsageRule::custom(), records), std::nullopt);
    EXPECT_EQ(UsageRow::make(UsageRule::builtIn(ModelTask::memory), records)->cost, 0.0);
}

TEST(ModelCallRecord, EqualityCountsAnAbsentCostApart)
{
    const auto a = call(now, quick, std::nullopt);
    EXPECT_EQ(a, call(now, quick, std::nullopt));
    EXPECT_NE(a, call(now, quick, 0.0));
    EXPECT_EQ(call(now, UsageRule::fromTask("one"), 1.0), call(now, UsageRule::fromTask("two"), 1.0));
}

TEST(UsageFormat, Money)
{
    EXPECT_EQ(UsageFormat::cost(0.004), "<$0.01");
    EXPECT_EQ(UsageFormat::cost(0.01), "$0.01");
    EXPECT_EQ(UsageFormat::cost(0), "$0.00");
    EXPECT_EQ(UsageFormat::cost(1234.5), "$1,234.50");
    EXPECT_EQ(UsageFormat::cost(1234567.891), "$1,234,567.89");

    EXPECT_EQ(UsageFormat::roughCost(0), "$0");
    EXPECT_EQ(UsageFormat::roughCost(0.004567), "$0.00457");
    EXPECT_EQ(UsageFormat::roughCost(1.5), "$1.5");
    EXPECT_EQ(UsageFormat::roughCost(12), "$12");
    EXPECT_EQ(UsageFormat::roughCost(9.996), "$10");
    EXPECT_EQ(UsageFormat::roughCost(1234.5), "$1,230");
}

TEST(UsageFormat, TokensAndCounts)
{
    const std::pair<std::int64_t, const char*> cases[] = {
        { 0, "0" },
        { 999, "999" },
        { 1000, "1K" },
        { 1499, "1K" },
        { 1500, "2K" },
        { 999'499, "999K" },
        { 999'500, "1M" },
        { 999'600, "1M" },
        { 1'250'000, "1.3M" },
        { 12'340'000, "12.3M" },
        { 2'000'000'000, "2,000M" },
        { -5000, "-5,000" },
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(UsageFormat::tokens(value), text) << value;
    EXPECT_EQ(UsageFormat::count(1234567), "1,234,567");
    EXPECT_EQ(UsageFormat::count(-1234), "-1,234");
    EXPECT_EQ(UsageFormat::count(999), "999");
}

TEST(UsageFormat, Days)
{
    EXPECT_EQ(UsageFormat::shortDay(now, seoul), "3/7");
    const auto verbatim = [](const char* text) { return LocalizedText::verbatim(text); };
    EXPECT_EQ(UsageFormat::dayTitle(now, seoul, AppLanguage::Resolved::english),
        LocalizedText::key("usageDayTitle", { verbatim("3"), verbatim("7"), verbatim("Sat") }));
    EXPECT_EQ(UsageFormat::dayTitle(now, seoul, AppLanguage::Resolved::korean),
        LocalizedText::key("usageDayTitle", { verbatim("3"), verbatim("7"), verbatim("토") }));
}

} // namespace
} // namespace quorvel

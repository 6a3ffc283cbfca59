#include "Quorvel/Timetable/ContextRowPlacement.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/Quorvel/Timetable/TimetableFixture.hpp"
#include "tests/support/TestLanguage.hpp"

namespace quorvel {
namespace {

using Header = ContextRowPlacement::Header;
using test::english;
using test::LayoutBuilder;
using testing::ElementsAre;
using testing::IsEmpty;
using enum ContextProductivity;

ContextRecord open(std::int64_t id, double lastActivity)
{
    ContextRecord record;
    record.id = id;
    record.lastActivityAt = Date(lastActivity);
    return record;
}

std::vector<std::int64_t> ids(const ContextRowPlacement& placement)
{
    std::vector<std::int64_t> result;
    for (const auto& row : placement.rows)
        result.push_back(row.id());
    return result;
}

std::vector<double> ys(const ContextRowPlacement& placement)
{
    std::vector<double> result;
    for (const auto& row : placement.rows)
        result.push_back(row.y);
    return result;
}

// Open A (1, productive) and B (2, unproductive), closed C (3) and D (4).
class ContextRowPlacementTest : public testing::Test {
protected:
    ContextRowPlacementTest()
    {
        builder.context(1, productive).context(2, unproductive).context(3, productive, Date(300)).context(4, productive, Date(200));
    }
    ContextRowPlacement place(bool isToday, bool expanded, ContextRowOrder closedOrder = ContextRowOrder::firstStarted) const
    {
        return ContextRowPlacement(
            builder.layout, openContexts, isToday, expanded, ContextRowOrder::recent, closedOrder, english);
    }

    LayoutBuilder builder;
    std::vector<ContextRecord> openContexts { open(1, 100), open(2, 50) };
};

TEST_F(ContextRowPlacementTest, StacksGroupsAndRowsOfTheWorkedExample)
{
    const auto collapsed = place(true, false);
    EXPECT_THAT(collapsed.headers,
        ElementsAre(Header { "Open", 2, 0, std::nullopt, false, ContextRowGroup::open },
            Header { "Productive", 1, 26, std::nullopt, true, std::nullopt },
            Header { "Unproductive", 1, 118, std::nullopt, true, std::nullopt },
            Header { "Closed", 2, 210, false, false, std::nullopt }));
    EXPECT_THAT(ids(collapsed), ElementsAre(1, 2));
    EXPECT_THAT(ys(collapsed), ElementsAre(46, 138));
    EXPECT_EQ(collapsed.height, 236);
    EXPECT_EQ(collapsed.closedContextIDs, (std::set<std::int64_t> { 3, 4 }));

    const auto expanded = place(true, true);
    EXPECT_EQ(expanded.headers.back(), (Header { "Closed", 2, 210, true, false, ContextRowGroup::closed }));
    EXPECT_THAT(ids(expanded), ElementsAre(1, 2, 3, 4));
    EXPECT_THAT(ys(expanded), ElementsAre(46, 138, 236, 308));
    EXPECT_EQ(expanded.height, 380);
}

TEST_F(ContextRowPlacementTest, PastDaysListClosedRowsWithoutDisclosure)
{
    const auto past = place(false, false);
    EXPECT_EQ(past.headers.back(), (Header { "Closed", 2, 210, std::nullopt, false, ContextRowGroup::closed }));
    EXPECT_THAT(ids(past), ElementsAre(1, 2, 3, 4));
    EXPECT_THAT(past.closedContextIDs, IsEmpty());
}

TEST_F(ContextRowPlacementTest, OrdersEachGroup)
{
    // Recently ended first among the closed; the open group by the later activity of a twice-listed id.
    EXPECT_THAT(ids(place(false, true, ContextRowOrder::recent)), ElementsAre(1, 2, 3, 4));
    builder.context(5, productive).context(6, productive);
    openContexts = { open(1, 100), open(5, 100), open(6, 10), open(6, 500) };
    EXPECT_THAT(ids(place(false, true)), ElementsAre(6, 5, 1, 2, 3, 4));
    openContexts = { open(1, 100), open(5, 100), open(6, 500), open(6, 10) }; // the later listed is older
    EXPECT_THAT(ids(place(false, true)), ElementsAre(6, 5, 1, 2, 3, 4));
}

TEST_F(ContextRowPlacementTest, EdgeCases)
{
    const ContextRowPlacement empty(DayContextLayout {}, openContexts, true, true, ContextRowOrder::recent,
        ContextRowOrder::recent, english);
    EXPECT_THAT(empty.rows, IsEmpty());
    EXPECT_THAT(empty.headers, IsEmpty());
    EXPECT_EQ(empty.height, 0);

    // Nothing open: only the closed group. An open id without a row is ignored.
    openContexts = { open(99, 1) };
    const auto closedOnly = place(false, false);
    ASSERT_EQ(closedOnly.headers.size(), 1u);
    EXPECT_EQ(closedOnly.headers[0].title, "Closed");
    EXPECT_EQ(closedOnly.height, 26 + 4 * 72);

    // All open rows productive: one subheader; a record missing from the day counts as productive.
    builder.layout.snapshot.contexts.erase(2);
    openContexts = { open(1, 100), open(2, 50) };
    const auto productiveOnly = place(false, false);
    EXPECT_EQ(productiveOnly.headers[1].title, "Productive");
    EXPECT_EQ(productiveOnly.headers[1].count, 2);
    EXPECT_EQ(productiveOnly.headers[2].title, "Closed");
}

TEST(ContextRowOrderTitle, NamesRecentByGroup)
{
    EXPECT_EQ(contextRowOrderTitle(ContextRowOrder::recent, ContextRowGroup::open, english), "Recent activity");
    EXPECT_EQ(contextRowOrderTitle(ContextRowOrder::recent, ContextRowGroup::closed, english), "Recently ended");
    EXPECT_EQ(contextRowOrderTitle(ContextRowOrder::firstStarted, ContextRowGroup::closed, english), "First started");
}

// A header's count is written with the grouping of the app language's locale.
TEST(ContextRowPlacementHeader, WritesItsCountInTheLanguagesNumberFormat)
{
    const struct {
        int count;
        AppLanguage::Resolved language;
        std::string text;
    } cases[] = {
        { 7, english, "7" },
        { 1204, english, "1,204" },
        { 1204, AppLanguage::Resolved::korean, "1,204" },
        { 0, AppLanguage::Resolved::korean, "0" },
    };
    for (const auto& each : cases)
        EXPECT_EQ(ContextRowPlacement::Header { .count = each.count }.countText(each.language), each.text) << each.count;
}

} // namespace
} // namespace quorvel

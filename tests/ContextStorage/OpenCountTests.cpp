#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Foundation/AppCalendar.hpp"
#include "tests/ContextStorage/StoreFixture.hpp"

namespace quorvel {
namespace {

using Record = OpenContextHistory::Record;
using testing::ElementsAre;
using testing::IsEmpty;

// 2023-11-15 00:00:00 UTC.
constexpr double midnight = 1'700'006'400;
constexpr double hour = 3600;

std::vector<std::int64_t> ids(const std::vector<ActivityRecord>& activities)
{
    std::vector<std::int64_t> result;
    for (const ActivityRecord& activity : activities)
        result.push_back(activity.id);
    return result;
}

class OpenCountTest : public test::StoreFixture {
protected:
    AppCalendar calendar { "en_US", "UTC" };
};

TEST_F(OpenCountTest, UnchangedCountsAreRecordedOncePerDay)
{
    EXPECT_TRUE(store->recordOpenContextCount({ 2, 1 }, Date(midnight + 10 * hour), calendar));
    EXPECT_FALSE(store->recordOpenContextCount({ 2, 1 }, Date(midnight + 11 * hour), calendar));
    EXPECT_TRUE(store->recordOpenContextCount({ 2, 1 }, Date(midnight + 24 * hour + 300), calendar));
    EXPECT_TRUE(store->recordOpenContextCount({ 2, 2 }, Date(midnight + 25 * hour), calendar));
    EXPECT_EQ(value("SELECT COUNT(*) FROM open_context_counts"), 3);

    store->insertOpenContextCount({ Date(midnight + 25 * hour + 0.5), { 7, 0 } });
    EXPECT_THAT(store->openContextCountRecords(Date(midnight + 25 * hour), Date(midnight + 26 * hour)),
        ElementsAre(Record { Date(midnight + 25 * hour), { 7, 0 } }));
}

TEST_F(OpenCountTest, TheCountsInForceAtTheStartLeadTheRange)
{
    insertOpenCount(midnight + 8 * hour, 1, 0);
    insertOpenCount(midnight + 9.5 * hour, 2, 0);
    insertOpenCount(midnight + 12 * hour, 3, 0);
    const Date from(midnight + 9 * hour);
    const Date to(midnight + 12 * hour);
    EXPECT_THAT(store->openContextCounts(from, to),
        ElementsAre(Record { Date(midnight + 8 * hour), { 1, 0 } }, Record { Date(midnight + 9.5 * hour), { 2, 0 } }));
    EXPECT_THAT(
        store->openContextCountRecords(from, to), ElementsAre(Record { Date(midnight + 9.5 * hour), { 2, 0 } }));

    db->run("DELETE FROM open_context_counts WHERE recorded_at < ?", { std::int64_t(midnight + 9 * hour) });
    EXPECT_THAT(store->openContextCounts(from, to), ElementsAre(Record { Date(midnight + 9.5 * hour), { 2, 0 } }));
    EXPECT_THAT(store->openContextCounts(Date(0), Date(1)), IsEmpty());
}

TEST_F(OpenCountTest, ActivityReaders)
{
    insertActivity(1, 5, midnight + 9 * hour, midnight + 9.1 * hour);
    insertActivity(2, 5, midnight + 9.2 * hour, midnight + 9.3 * hour, 40);
    insertActivity(3, 5, midnight + 9.3 * hour, midnight + 9.4 * hour);
    insertActivity(4, 5, midnight + 9.5 * hour, midnight + 9.6 * hour);
    insertActivity(5, 6, midnight + 9 * hour, midnight + 12 * hour);
    insertActivity(6, 6, midnight + 11 * hour, midnight + 11.5 * hour);

    EXPECT_THAT(ids(store->recentActivities(5, 3)), ElementsAre(2, 3, 4));
    EXPECT_THAT(ids(store->recentActivities(5, std::nullopt)), ElementsAre(1, 2, 3, 4));
    EXPECT_THAT(
        ids(store->activities(Date(midnight + 9.1 * hour), Date(midnight + 11 * hour))), ElementsAre(5, 2, 3, 4));
    EXPECT_THAT(ids(store->unsessionedActivities(5)), ElementsAre(1, 3, 4));
}

} // namespace
} // namespace quorvel

#include "Quorvel/Day/DayContextModel.hpp"

#include <set>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ContextStorage/ContextStore.hpp"
#include "tests/ContextStorage/StoreRows.hpp"
#include "tests/Quorvel/ModelFixture.hpp"
#include "tests/support/Coroutines.hpp"

namespace quorvel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

// Today (Wednesday) holds context 1's activity and the open context 2 without any; yesterday
// holds the activity of the closed context 3.
class DayContextModelTest : public test::ModelFixture {
protected:
    DayContextModelTest()
    {
        const double recent = noon.adding(-60).secondsSince1970();
        insertContext({ .id = 1, .name = "Today", .createdAt = at(10), .lastActivityAt = recent });
        insertContext({ .id = 2, .name = "Open, idle today", .createdAt = at(9), .lastActivityAt = recent });
        insertContext({ .id = 3,
            .name = "Yesterday",
            .status = "closed",
            .createdAt = at(9, 10),
            .lastActivityAt = at(10, 10),
            .statusChangedAt = at(10, 10) });
        insertActivity(101, 1, at(10), at(11));
        insertActivity(103, 3, at(9, 10), at(10, 10));
    }

    double at(int hour, int day = 11) const { return wall(2026, 3, day, hour).secondsSince1970(); }
    Date yesterday() const { return wall(2026, 3, 10, 15); }

    std::shared_ptr<DayContextModel> makeModel(bool withStore = true)
    {
        auto made = DayContextModel::make(environment(withStore));
        made->listeners().add([this, model = made.get()](DayContextModel::Change change) {
            changes.push_back(change);
            if (change == DayContextModel::Change::layout) {
                std::set<std::int64_t> rows;
                for (const auto& row : model->layout().rows)
                    rows.insert(row.contextID);
                shownRows.push_back(rows);
            }
        });
        return made;
    }

    std::set<std::int64_t> environmentIDs() const
    {
        std::set<std::int64_t> ids;
        for (const auto& [id, environment] : model->environments())
            ids.insert(id);
        return ids;
    }

    std::shared_ptr<DayContextModel> model = makeModel();
    std::vector<DayContextModel::Change> changes;
    std::vector<std::set<std::int64_t>> shownRows; // the rows at each assignment of the layout
};

TEST_F(DayContextModelTest, LoadsTheDayAndOnTodayEveryOpenContext)
{
    model->setDate(noon);
    settle();
    EXPECT_EQ(model->loadedDate(), noon);
    EXPECT_EQ(model->version(), 1);
    EXPECT_EQ(reader->dayReads, std::vector<Date> { wall(2026, 3, 11) });
    EXPECT_EQ(shownRows.back(), (std::set<std::int64_t> { 1 }));
    EXPECT_EQ(environmentIDs(), (std::set<std::int64_t> { 1, 2 }));
    EXPECT_EQ(reader->openContextReads, 1);

    model->setDate(yesterday());
    settle();
    EXPECT_EQ(model->loadedDate(), yesterday());
    EXPECT_EQ(model->version(), 2);
    EXPECT_EQ(shownRows.back(), (std::set<std::int64_t> { 3 }));
    EXPECT_EQ(environmentIDs(), (std::set<std::int64_t> { 3 }));
    EXPECT_EQ(reader->openContextReads, 1);
}

TEST_F(DayContextModelTest, TheSameInstantAgainDoesNothing)
{
    model->setDate(yesterday());
    settle();
    const auto heard = changes.size();
    model->setDate(yesterday());
    settle();
    EXPECT_EQ(changes.size(), heard);
    EXPECT_EQ(reader->dayReads.size(), 1u);

    // Another instant of the same day is a new date.
    model->setDate(yesterday().adding(1));
    EXPECT_EQ(model->loadedDate(), std::nullopt);
    settle();
    EXPECT_EQ(reader->dayReads.size(), 2u);
    EXPECT_EQ(model->version(), 2);
}

TEST_F(DayContextModelTest, ADayChangedDuringAPassDropsItAndLoadsTheNewDayOnce)
{
    reader->holding = true;
    model->setDate(yesterday());
    settle(); // yesterday has been read and waits
    model->setDate(noon);
    reader->release();
    settle();
    EXPECT_EQ(reader->dayReads, (std::vector<Date> { wall(2026, 3, 10), wall(2026, 3, 11) }));
    EXPECT_EQ(model->loadedDate(), noon);
    EXPECT_EQ(model->version(), 1);
    for (const auto& rows : shownRows)
        EXPECT_FALSE(rows.contains(3)) << "yesterday's row showed";
    EXPECT_EQ(iconRequests.size(), 1u);
}

TEST_F(DayContextModelTest, NotificationsDuringAPassCostOneMorePass)
{
    model->setDate(yesterday());
    settle();
    reader->holding = true;
    for (const auto& name : DayContextModel::reloadNotifications())
        center->post(name);
    settle();
    for (int i = 0; i < 3; ++i)
        center->post(ContextStore::didChangeNotification);
    reader->release();
    settle();
    EXPECT_EQ(reader->dayReads.size(), 3u);
    EXPECT_EQ(model->version(), 3);
}

TEST_F(DayContextModelTest, AFailedReadChangesNothing)
{
    model->setDate(yesterday());
    settle();
    reader->failing = true;
    model->setDate(noon);
    settle();
    EXPECT_EQ(model->loadedDate(), std::nullopt);
    EXPECT_EQ(model->version(), 1);
    EXPECT_THAT(model->layout().rows, IsEmpty());
    EXPECT_EQ(environmentIDs(), (std::set<std::int64_t> { 3 }));

    // The next trigger tries again.
    reader->failing = false;
    center->post(ContextStore::didChangeNotification);
    settle();
    EXPECT_EQ(model->loadedDate(), noon);
    EXPECT_EQ(model->version(), 2);
}

TEST_F(DayContextModelTest, WithoutAStoreNothingLoads)
{
    model = makeModel(false);
    model->setDate(noon);
    center->post(ContextStore::didChangeNotification);
    settle();
    EXPECT_EQ(model->version(), 0);
    EXPECT_EQ(model->loadedDate(), std::nullopt);
    EXPECT_THAT(model->layout().rows, IsEmpty());
    EXPECT_THAT(iconRequests, IsEmpty());
    EXPECT_EQ(test::runUntilDone(context, model->resolvedContextID(1)), std::nullopt);
}

TEST_F(DayContextModelTest, IconsAreAskedForEachHostOnceAndForAnEmptyDay)
{
    model->setDate(wall(2026, 3, 1, 12));
    settle();
    EXPECT_THAT(iconRequests, ElementsAre(IsEmpty()));

    // Two activities on one site.
    test::StoreRows::insertHost(*db, 7, "docs.example.com", "example.com");
    insertActivity(111, 1, at(13), at(14));
    for (const double time : { at(10) + 60, at(10) + 120, at(13) + 60, at(13) + 120 }) {
        insertFrame(time);
        test::StoreRows::addHostToLastFrame(*db, 7);
    }
    model->setDate(noon);
    settle();
    ASSERT_EQ(iconRequests.size(), 2u);
    EXPECT_THAT(iconRequests.back(), ElementsAre(Pair(7, testing::Field(&HostRecord::name, "docs.example.com"))));
}

TEST_F(DayContextModelTest, ResolvedContextIDFollowsMerges)
{
    insertContext({ .id = 4, .name = "Merged", .createdAt = at(8), .lastActivityAt = at(8), .mergedInto = 1 });
    EXPECT_EQ(test::runUntilDone(context, model->resolvedContextID(4)), 1);
    EXPECT_EQ(test::runUntilDone(context, model->resolvedContextID(1)), 1);
    EXPECT_EQ(test::runUntilDone(context, model->resolvedContextID(99)), std::nullopt);
}

TEST_F(DayContextModelTest, TodayIsRefreshedEveryMinuteUntilMidnight)
{
    model->setDate(noon);
    settle();
    advance(59);
    EXPECT_EQ(reader->dayReads.size(), 1u);
    advance(1);
    EXPECT_EQ(reader->dayReads.size(), 2u);
    advance(60);
    EXPECT_EQ(reader->dayReads.size(), 3u);

    // A past day is not refreshed; coming back to today starts again.
    model->setDate(yesterday());
    settle();
    advance(120);
    EXPECT_EQ(reader->dayReads.size(), 4u);
    model->setDate(noon);
    settle();
    advance(60);
    EXPECT_EQ(reader->dayReads.size(), 6u);

    // The first tick after midnight ends the refresh without a load; the day stays.
    advance(wall(2026, 3, 11, 23, 59, 30).secondsSince(now));
    const auto beforeMidnight = reader->dayReads.size();
    advance(60);
    EXPECT_EQ(reader->dayReads.size(), beforeMidnight);
    EXPECT_EQ(clock->pendingTimerCount(), 0u);
    EXPECT_EQ(model->date(), noon);
}

} // namespace
} // namespace quorvel

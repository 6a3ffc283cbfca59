#include "Quorvel/Stats/WeekAverageModel.hpp"

#include <gtest/gtest.h>

#include "ContextStorage/ContextStore.hpp"
#include "tests/Quorvel/ModelFixture.hpp"

namespace quorvel {
namespace {

using Change = WeekAverageModel::Change;
using SlotKind = OpenContextAverage::Slot::Kind;

class WeekAverageModelTest : public test::ModelFixture {
protected:
    WeekAverageModelTest()
    {
        model->listeners().add([this](Change change) { ++heard[change]; });
        // Some productive work on Monday with two contexts open.
        const double monday = wall(2026, 3, 9, 10).secondsSince1970();
        insertContext({ .id = 1, .createdAt = monday, .lastActivityAt = monday + 3600 });
        insertActivity(1, 1, monday, monday + 3600);
        for (double time = monday; time < monday + 3600; time += 30)
            insertFrame(time);
        insertOpenCount(monday, 2, 0);
    }

    std::vector<SlotKind> kinds() const
    {
        std::vector<SlotKind> result;
        for (const auto& slot : model->slots().value_or(WeekAverageModel::Slots {}))
            result.push_back(slot.kind());
        return result;
    }

    std::shared_ptr<WeekAverageModel> model = WeekAverageModel::make(environment());
    std::map<Change, int> heard;
};

TEST_F(WeekAverageModelTest, OnAWednesdayTheDaysUpToTodayAreLoadedAndTheRestAreToCome)
{
    model->activate(noon);
    settle();
    std::vector<Date> week;
    for (int day = 8; day <= 14; ++day)
        week.push_back(wall(2026, 3, day));
    EXPECT_EQ(model->days(), week);
    EXPECT_EQ(kinds(),
        (std::vector { SlotKind::day, SlotKind::day, SlotKind::day, SlotKind::day, SlotKind::future, SlotKind::future, SlotKind::future }));
    EXPECT_EQ((*model->slots())[1].dayValue()->peak, 2);
    EXPECT_EQ(reader->averageReads, 1);
}

TEST_F(WeekAverageModelTest, AWeekToComeAsksTheStoreNothing)
{
    model->activate(wall(2026, 3, 18, 12));
    settle();
    EXPECT_EQ(kinds(), std::vector<SlotKind>(7, SlotKind::future));
    EXPECT_EQ(reader->averageReads, 0);
}

TEST_F(WeekAverageModelTest, AnotherWeekClearsTheSlotsAtOnceTheSameWeekDoesNot)
{
    model->activate(noon);
    settle();
    model->activate(wall(2026, 3, 14, 23));
    EXPECT_TRUE(model->slots());
    EXPECT_EQ(heard[Change::days], 1);
    settle();
    EXPECT_EQ(reader->averageReads, 2);
    EXPECT_EQ(heard[Change::slots], 1); // the same result told no one

    model->activate(wall(2026, 3, 1, 12));
    EXPECT_FALSE(model->slots());
    EXPECT_EQ(heard[Change::days], 2);
    settle();
    EXPECT_EQ(kinds(), std::vector<SlotKind>(7, SlotKind::day));
}

TEST_F(WeekAverageModelTest, WhileInactiveNothingLoads)
{
    model->activate(noon);
    settle();
    model->deactivate();
    center->post(ContextStore::didChangeNotification);
    advance(180);
    EXPECT_EQ(reader->averageReads, 1);
    EXPECT_EQ(clock->pendingTimerCount(), 0u);
    EXPECT_TRUE(model->slots());

    model->activate(noon);
    settle();
    advance(60);
    EXPECT_EQ(reader->averageReads, 3); // the activation, then the minute
}

TEST_F(WeekAverageModelTest, StoreChangesReloadAndAFailedReadKeepsTheSlots)
{
    model->activate(noon);
    settle();
    const auto shown = model->slots();
    for (int i = 0; i < 3; ++i)
        center->post(ContextStore::didChangeNotification);
    settle();
    EXPECT_EQ(reader->averageReads, 2);

    reader->failing = true;
    center->post(ContextStore::didChangeNotification);
    settle();
    EXPECT_EQ(reader->averageReads, 3);
    EXPECT_EQ(model->slots(), shown);
}

} // namespace
} // namespace quorvel

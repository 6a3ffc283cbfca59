#include <memory>

#include <gtest/gtest.h>

#include "ContextStorage/ContextStore.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Foundation/VirtualClock.hpp"
#include "SharedUI/FlowBar/TodayTotals.hpp"
#include "tests/ContextStorage/StoreFixture.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"

namespace quorvel {
namespace {

using Client = TodayTotals::Client;

class TodayTotalsTest : public testing::Test {
protected:
    test::SettingsFixture settings;
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::shared_ptr<ContextStore> store = ContextStore::open(
        settings.root / "support" / "quorvel.sqlite", [](const std::string&) { return std::nullopt; },
        { settings.center, settings.app, [this] { return clock->now(); } });

    std::unique_ptr<TodayTotals> make(std::shared_ptr<ContextStore> withStore)
    {
        return std::make_unique<TodayTotals>(MainExecutor::get(),
            TodayTotals::Sources {
                std::move(withStore), settings.app, clock, [] { return AppCalendar("en_US", "UTC"); }, settings.center });
    }
};

TEST_F(TodayTotalsTest, TheFirstClientStartsTheTicksAndTheLastStopsThem)
{
    auto totals = make(store);
    int changes = 0;
    totals->onChange().add([&] { ++changes; });
    const Client bar { Client::Kind::flowBar, this };
    const Client otherBar { Client::Kind::flowBar, &changes };
    totals->setActive(true, bar);
    ASSERT_TRUE(test::runMainExecutorUntil([&] { return totals->totals().has_value(); }));
    EXPECT_EQ(totals->totals(), FlowBarTotals(0, 0)); // an empty day
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(totals->isTicking());

    totals->setActive(true, otherBar);
    totals->setActive(true, bar); // twice, still one client
    totals->setActive(false, bar);
    EXPECT_TRUE(totals->isTicking());
    clock->advance(TodayTotals::interval);
    test::runMainExecutor();
    EXPECT_TRUE(totals->isTicking()); // the timer goes on after a tick
    EXPECT_EQ(changes, 1); // the same figures are not announced again
    totals->setActive(false, otherBar);
    EXPECT_FALSE(totals->isTicking());
    EXPECT_EQ(totals->totals(), FlowBarTotals(0, 0)); // kept
}

TEST_F(TodayTotalsTest, WithoutAStoreTheTotalsStayNone)
{
    auto totals = make(nullptr);
    totals->setActive(true, { Client::Kind::statusItem });
    for (int tick = 0; tick < 3; ++tick) {
        test::runMainExecutor();
        clock->advance(TodayTotals::interval);
    }
    test::runMainExecutor();
    EXPECT_TRUE(totals->isTicking());
    EXPECT_EQ(totals->totals(), std::nullopt);
}

// A context of today worked on for 40 minutes, in a store that another program changes.
class TodayTotalsStoreTest : public test::StoreFixture {
protected:
    TodayTotalsStoreTest()
    {
        const double start = now.secondsSince1970() - 3600;
        insertContext({ .id = 1, .name = "Worked", .createdAt = start, .lastActivityAt = start + 2400 });
        insertActivity(10, 1, start, start + 2400);
        for (double at = start; at < start + 2400; at += 10)
            insertFrame(at);
        insertOpenCount(start, 1, 0);
    }

    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>(now);
    TodayTotals totals { MainExecutor::get(),
        { store, settings, clock, [] { return AppCalendar("en_US", "UTC"); }, center } };
};

TEST_F(TodayTotalsStoreTest, AChangeOfTheStoreIsCountedAtOnceWhileAClientShowsThem)
{
    totals.setActive(true, { Client::Kind::statusItem });
    ASSERT_TRUE(test::runMainExecutorUntil([&] { return totals.totals().has_value(); }));
    const auto worked = totals.totals();
    ASSERT_NE(worked, FlowBarTotals(0, 0));

    // As the relay brings another program's change, without the clock moving.
    db->run("UPDATE contexts SET productivity = 'unproductive' WHERE id = 1");
    center->post(ContextStore::didChangeNotification);
    EXPECT_TRUE(test::runMainExecutorUntil([&] { return totals.totals() != worked; }));

    totals.setActive(false, { Client::Kind::statusItem });
    const auto unproductive = totals.totals();
    db->run("UPDATE contexts SET productivity = 'productive' WHERE id = 1");
    center->post(ContextStore::didChangeNotification);
    test::runMainExecutor();
    EXPECT_EQ(totals.totals(), unproductive) << "counted with no client to show them";
}

} // namespace
} // namespace quorvel

#include <memory>

#include <gtest/gtest.h>

#include "ContextStorage/ContextStore.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Foundation/VirtualClock.hpp"
#include "SharedUI/FlowBar/TodayTotals.hpp"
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
            TodayTotals::Sources { std::move(withStore), settings.app, clock, [] { return AppCalendar("en_US", "UTC"); } });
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

} // namespace
} // namespace quorvel

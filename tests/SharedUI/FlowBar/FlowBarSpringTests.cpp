#include <gtest/gtest.h>

#include "SharedUI/FlowBar/FlowBarSpring.hpp"

namespace quorvel {
namespace {

TEST(FlowBarSpringTest, TheSwitchTurningAndTheFiguresChangingEachHaveTheirSpring)
{
    const FlowBarContent off { .isOn = false, .statusTitle = "Off", .count = 2 };
    FlowBarContent on = off;
    on.isOn = true;
    FlowBarContent withTotals = off;
    withTotals.totals = FlowBarTotals(600, 1200);
    FlowBarContent withoutRatio = off;
    withoutRatio.display.showsRatio = false;
    FlowBarContent counted = off;
    counted.count = 5;
    counted.statusTitle = "Off until 9:00";
    FlowBarContent onWithTotals = withTotals;
    onWithTotals.isOn = true;
    struct Case {
        const char* name;
        const FlowBarContent& to;
        std::optional<FlowBarSpring> spring;
    };
    for (const Case& test : { Case { "switch", on, FlowBarSpring::switchTurned() },
             Case { "totals", withTotals, FlowBarSpring::figuresChanged() },
             Case { "display", withoutRatio, FlowBarSpring::figuresChanged() },
             Case { "count and status", counted, std::nullopt },
             Case { "switch and totals", onWithTotals, FlowBarSpring::switchTurned() },
             Case { "nothing", off, std::nullopt } })
        EXPECT_EQ(FlowBarSpring::forChange(off, test.to), test.spring) << test.name;
    EXPECT_EQ(FlowBarSpring::switchTurned(), (FlowBarSpring { 0.5, 0.85 }));
    EXPECT_EQ(FlowBarSpring::figuresChanged(), (FlowBarSpring { 0.35, 1 }));
}

TEST(FlowBarSpringTest, StartsAtZeroEndsAtOneAndOnlyTheDampedOneOvershoots)
{
    for (const FlowBarSpring spring : { FlowBarSpring::switchTurned(), FlowBarSpring::figuresChanged() }) {
        EXPECT_EQ(spring.position(0), 0);
        EXPECT_EQ(spring.position(1), 1);
        EXPECT_EQ(spring.position(1.5), 1);
        double previous = 0;
        double highest = 0;
        bool rises = true;
        for (int step = 1; step < 100; ++step) {
            const double position = spring.position(step / 100.0);
            rises = rises && position >= previous;
            highest = std::max(highest, position);
            previous = position;
        }
        EXPECT_GT(spring.position(0.3), 0.5) << spring.damping; // most of the way early on
        if (spring.damping < 1) {
            EXPECT_GT(highest, 1.0);
            EXPECT_LT(highest, 1.05);
        } else {
            EXPECT_TRUE(rises);
            EXPECT_LE(highest, 1.0);
        }
    }
}

} // namespace
} // namespace quorvel

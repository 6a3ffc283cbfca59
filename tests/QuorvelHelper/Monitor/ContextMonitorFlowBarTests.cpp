#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QuorvelHelper/Monitor/ContextMonitorFlowBarLayout.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"

namespace quorvel {
namespace {

using Layout = FlowBarContent::Layout;

Layout laidOut(const FlowBarContent& content)
{
    return ContextMonitorFlowBarLayout::layout(content, &test::fixedWidth, AppLanguage::Resolved::english);
}

TEST(ContextMonitorFlowBarTest, TheCountIsOverBudgetOnlyWhileFlowIsOnAndHighlighted)
{
    struct Case {
        bool isOn;
        bool highlights;
        int count;
        bool overBudget;
        bool dimmed;
    };
    const std::vector<Case> cases {
        { true, true, 3, false, false },
        { true, true, 4, true, false },
        { true, false, 4, false, false },
        { false, true, 9, false, true },
    };
    for (const auto& c : cases) {
        FlowBarContent content { .isOn = c.isOn, .count = c.count, .budget = 3 };
        content.display.highlightsOverBudget = c.highlights;
        const FlowBarCount badge = ContextMonitorFlowBarLayout::countBadge(content);
        EXPECT_EQ(badge.isOverBudget, c.overBudget) << c.count << c.isOn;
        EXPECT_EQ(badge.isDimmed, c.dimmed) << c.count << c.isOn;
        EXPECT_EQ(badge.size, FlowBarCount::Size::compact);
    }
}

TEST(ContextMonitorFlowBarTest, OffItShowsTheStatusAndOnItTodaysFigures)
{
    FlowBarContent off { .isOn = false, .statusTitle = "Flow starts at 9:00", .count = 2, .budget = 3 };
    const Layout status = laidOut(off);
    ASSERT_TRUE(status.status);
    EXPECT_EQ(status.status->text, off.statusTitle);
    EXPECT_FALSE(status.productiveTime || status.ratio);
    EXPECT_EQ(status.size.height, 32);
    EXPECT_EQ(status.button, (Rect { 4, 2, 28, 28 }));

    // Before the first totals the figures hold their widest texts' room, blank.
    FlowBarContent on { .isOn = true, .count = 2, .budget = 3 };
    const Layout waiting = laidOut(on);
    ASSERT_TRUE(waiting.productiveTime && waiting.ratio);
    EXPECT_FALSE(waiting.productiveTime->text);
    EXPECT_EQ(waiting.productiveTime->frame.width,
        test::fixedWidth(FlowBarContent::timePlaceholder(AppLanguage::Resolved::english), TextStyle::bodySemibold));
    EXPECT_EQ(waiting.ratio->ink, ColorToken::secondaryLabel);
    EXPECT_FALSE(waiting.status);

    on.totals = FlowBarTotals(3600, 7200);
    on.display.showsTime = false;
    const Layout ratioOnly = laidOut(on);
    EXPECT_FALSE(ratioOnly.productiveTime);
    ASSERT_TRUE(ratioOnly.ratio);
    EXPECT_EQ(ratioOnly.ratio->text, "50%");
    EXPECT_EQ(ratioOnly.ratio->ink, ColorToken::label);

    on.display.showsRatio = false;
    on.display.showsCount = false;
    const Layout bare = laidOut(on);
    EXPECT_FALSE(bare.count || bare.productiveTime || bare.ratio || bare.status);
    EXPECT_EQ(bare.size.width, 4 + 28 + 4); // only the button, with its narrow trailing edge
}

} // namespace
} // namespace quorvel

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FlowBarFixture.hpp"
#include "SharedUI/FlowBar/FlowBarContent.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"
#include "tests/support/TestLanguage.hpp"

namespace quorvel {
namespace {

using test::english;

FlowBarDisplayValues shown(bool count, bool time, bool ratio)
{
    return { true, count, time, ratio, true };
}

TEST(FlowBarContentTests, LaysOutTheFourShapes)
{
    const std::string placeholder = FlowBarContent::timePlaceholder(english); // "9 h 59 min"
    ASSERT_EQ(placeholder, "9 h 59 min");
    struct Case {
        const char* name;
        FlowBarContent content;
        double width;
        std::optional<Rect> count;
        std::optional<Rect> ratio;
        std::optional<Rect> status;
        std::optional<Rect> productiveTime;
    };
    const std::vector<Case> cases {
        { "off with the count: status 14 after the badge", { false, "Flow off", 2, 3, std::nullopt, shown(true, true, true) },
            6 + 44 + 4 + 36 + 14 + 64 + 22, Rect { 54, 10, 36, 36 }, std::nullopt, Rect { 104, 19, 64, 18 }, std::nullopt },
        { "off without the count: status 10 after the button", { false, "Flow off", 2, 3, std::nullopt, shown(false, true, true) },
            6 + 44 + 10 + 64 + 22, std::nullopt, std::nullopt, Rect { 60, 19, 64, 18 }, std::nullopt },
        { "on with only the button", { true, "", 2, 3, FlowBarTotals(60, 120), shown(false, false, false) }, 6 + 44 + 6, std::nullopt,
            std::nullopt, std::nullopt, std::nullopt },
        { "on with the share alone in the title style", { true, "", 2, 3, FlowBarTotals(30, 120), shown(false, false, true) },
            6 + 44 + 10 + 24 + 22, std::nullopt, Rect { 60, 19, 24, 18 }, std::nullopt, std::nullopt },
        { "on with everything: time column then the share", { true, "", 12, 3, std::nullopt, shown(true, true, true) },
            6 + 44 + 4 + 36 + 16 + 80 + 10 + 21 + 22, Rect { 54, 10, 36, 36 }, Rect { 196, 20, 21, 16 }, std::nullopt,
            Rect { 106, 10.5, 80, 18 } },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const auto layout = test.content.layout(test::fixedWidth, english);
        EXPECT_EQ(layout.size, (Size { test.width, 56 }));
        EXPECT_EQ(layout.button, (Rect { 6, 6, 44, 44 }));
        EXPECT_EQ(layout.count, test.count);
        EXPECT_EQ(layout.ratio ? std::optional(layout.ratio->frame) : std::nullopt, test.ratio);
        EXPECT_EQ(layout.status ? std::optional(layout.status->frame) : std::nullopt, test.status);
        EXPECT_EQ(layout.productiveTime ? std::optional(layout.productiveTime->frame) : std::nullopt, test.productiveTime);
    }
}

TEST(FlowBarContentTests, SlotsWithoutTotalsAreBlankButKeepThePlaceholderWidth)
{
    const FlowBarContent content { true, "", 0, 3, std::nullopt, shown(false, true, true) };
    const auto layout = content.layout(test::fixedWidth, english);
    ASSERT_TRUE(layout.productiveTime && layout.totalTime && layout.ratio);
    EXPECT_EQ(layout.productiveTime->text, std::nullopt);
    EXPECT_EQ(layout.productiveTime->frame.width, 8 * 10); // "9 h 59 min" in the title style
    EXPECT_EQ(layout.ratio->text, std::nullopt);
    EXPECT_EQ(layout.ratio->style, TextStyle::body);
    EXPECT_EQ(layout.ratio->ink, ColorToken::secondaryLabel);

    FlowBarContent withTotals = content;
    withTotals.totals = FlowBarTotals(5400, 7200);
    const auto filled = withTotals.layout(test::fixedWidth, english);
    EXPECT_EQ(filled.productiveTime->text, "1 h 30 min");
    EXPECT_EQ(filled.totalTime->text, "2 h 0 min");
    EXPECT_EQ(filled.ratio->text, "75%");
}

TEST(FlowBarContentTests, TheBadgeIsHighlightedOnlyDuringFlowOverBudget)
{
    struct Case {
        bool isOn;
        bool highlights;
        int count;
        int budget;
        bool overBudget;
        bool dimmed;
    };
    for (const Case& test : std::vector<Case> { { true, true, 4, 3, true, false }, { true, false, 4, 3, false, false },
             { true, true, 3, 3, false, false }, { false, true, 9, 3, false, true }, { true, true, 1, 0, true, false } }) {
        FlowBarContent content { test.isOn, "", test.count, test.budget, std::nullopt, shown(true, true, true) };
        content.display.highlightsOverBudget = test.highlights;
        const FlowBarCount badge = content.countBadge();
        EXPECT_EQ(badge.isOverBudget, test.overBudget) << test.count << " of " << test.budget;
        EXPECT_EQ(badge.isDimmed, test.dimmed);
        EXPECT_EQ(badge.fill(), test.overBudget ? ColorToken::overBudgetFill : ColorToken::badgeFill);
        EXPECT_EQ(badge.opacity(), test.dimmed ? 0.5 : 1.0);
    }
}

class FlowBarDisplayTest : public testing::Test {
protected:
    test::SettingsFixture settings;
};

TEST_F(FlowBarDisplayTest, ReadsEveryFlagAsShownUnlessStoredFalse)
{
    settings.app->set("menuBarShowsCount", "no");
    settings.app->set("menuBarShowsProductiveRatio", false);
    const FlowBarDisplay display(settings.app, settings.center);
    EXPECT_EQ(display.values(), (FlowBarDisplayValues { true, true, true, false, true }));
}

TEST_F(FlowBarDisplayTest, TheCountStaysWhileTheMarkIsHidden)
{
    settings.app->set("menuBarShowsMark", false);
    FlowBarDisplay display(settings.app, settings.center);
    EXPECT_FALSE(FlowBarDisplay::canSwitch(FlowBarDisplay::Item::count, display.values()));
    display.set(FlowBarDisplay::Item::count, false);
    EXPECT_TRUE(display.values().showsCount);
    EXPECT_FALSE(settings.app->object("menuBarShowsCount"));

    settings.app->set("menuBarShowsMark", true);
    display.reload();
    display.set(FlowBarDisplay::Item::count, false);
    EXPECT_FALSE(display.values().showsCount);
    settings.app->set("menuBarShowsMark", false);
    display.reload();
    EXPECT_TRUE(FlowBarDisplay::canSwitch(FlowBarDisplay::Item::count, display.values())); // a hidden count may come back
}

TEST_F(FlowBarDisplayTest, ChangesAreWrittenOnceAndHeardThroughTheSettings)
{
    FlowBarDisplay display(settings.app, settings.center);
    int changes = 0;
    display.onChange().add([&] { ++changes; });
    display.set(FlowBarDisplay::Item::time, true); // already shown
    EXPECT_FALSE(settings.app->object("menuBarShowsProductiveTime"));
    display.set(FlowBarDisplay::Item::time, false);
    EXPECT_EQ(settings.app->object("menuBarShowsProductiveTime"), SettingsValue(false));
    EXPECT_EQ(changes, 1);

    settings.app->set("menuBarShowsProductiveRatio", false); // from the settings window
    test::runMainExecutor();
    EXPECT_FALSE(display.values().showsRatio);
    EXPECT_EQ(changes, 2);
    settings.app->set("unrelated", 1);
    test::runMainExecutor();
    EXPECT_EQ(changes, 2);
}

TEST_F(FlowBarDisplayTest, TheHelperWritesIntoTheAppsDomainAndAnnounces)
{
    auto helperOwn = std::make_shared<UserDefaults>(settings.folder, "co.brenlow.quorvel.helper");
    helperOwn->addSuite("co.brenlow.quorvel");
    // A copy of the helper's own would hide the app's value: the display drops it.
    helperOwn->set("menuBarShowsProductiveRatio", false);
    int announced = 0;
    FlowBarDisplay display(helperOwn, settings.center, FlowBarDisplay::HelperSide { settings.app, [&] { ++announced; } });
    EXPECT_TRUE(display.values().showsRatio);
    EXPECT_EQ(helperOwn->object("menuBarShowsProductiveRatio"), std::nullopt);
    helperOwn->set("menuBarShowsProductiveTime", true);
    display.set(FlowBarDisplay::Item::time, false);
    EXPECT_EQ(settings.app->object("menuBarShowsProductiveTime"), SettingsValue(false));
    EXPECT_EQ(helperOwn->object("menuBarShowsProductiveTime"), SettingsValue(false)); // the app's value shows through
    EXPECT_EQ(announced, 1);
    EXPECT_FALSE(display.values().showsTime);
}

class FlowBarTest : public test::FlowBarFixture {
protected:
    FlowBar makeBar() { return FlowBar(barSources()); }
};

TEST_F(FlowBarTest, KeepsTodaysTotalsFreshOnlyWhileShowingThemDuringFlow)
{
    FlowBar bar = makeBar();
    bar.setVisible(true);
    EXPECT_FALSE(totals.isTicking()); // off: the status line shows
    setFlow(FlowState::Phase::onBreak);
    EXPECT_TRUE(bar.content().isOn);
    EXPECT_EQ(bar.content().symbol(), "stop.fill");
    EXPECT_TRUE(totals.isTicking());
    display.set(FlowBarDisplay::Item::time, false);
    EXPECT_TRUE(totals.isTicking()); // the share still shows
    display.set(FlowBarDisplay::Item::ratio, false);
    EXPECT_FALSE(totals.isTicking());
    display.set(FlowBarDisplay::Item::ratio, true);
    EXPECT_TRUE(totals.isTicking());
    setFlow(FlowState::Phase::off);
    EXPECT_FALSE(totals.isTicking());
    setFlow(FlowState::Phase::on);
    bar.setVisible(false);
    EXPECT_FALSE(totals.isTicking());
}

TEST_F(FlowBarTest, TheBudgetSettingAndTheCountDecideTheHighlight)
{
    FlowBar bar = makeBar();
    setFlow(FlowState::Phase::on);
    bar.setOpenProductiveCount(4);
    EXPECT_TRUE(bar.content().countBadge().isOverBudget); // budget 3 when absent
    settings.app->set("contextProductiveBudget", 5);
    bar.update();
    EXPECT_FALSE(bar.content().countBadge().isOverBudget);
    settings.app->set("contextProductiveBudget", 0); // out of range reads as 3
    bar.update();
    EXPECT_EQ(bar.content().budget, 3);
}

TEST_F(FlowBarTest, TheTooltipIsTheBareLabelAndTheMenuFollowsTheRule)
{
    FlowBar bar = makeBar();
    EXPECT_EQ(bar.tooltip(), "Turn On Flow Mode");
    settings.app->set("menuBarShowsMark", false);
    display.reload();
    const auto menu = bar.menu();
    ASSERT_EQ(menu.size(), 3u);
    EXPECT_EQ(menu[0].title, "Open Productive Contexts");
    EXPECT_TRUE(menu[0].isChecked);
    EXPECT_FALSE(menu[0].isEnabled);
    EXPECT_TRUE(menu[1].isEnabled);
    bar.choose(FlowBarDisplay::Item::ratio);
    EXPECT_FALSE(bar.content().display.showsRatio);
    EXPECT_TRUE(FlowBar::opensMenu(true, false));
    EXPECT_TRUE(FlowBar::opensMenu(false, true));
    EXPECT_FALSE(FlowBar::opensMenu(false, false));
    EXPECT_TRUE(bar.hitsButton({ 28, 28 }, test::fixedWidth));
    EXPECT_FALSE(bar.hitsButton({ 70, 28 }, test::fixedWidth));
}

} // namespace
} // namespace quorvel

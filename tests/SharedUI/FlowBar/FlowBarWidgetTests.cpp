#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "FlowBarFixture.hpp"
#include "tests/SharedUI/PixelProbe.hpp"
#include "SharedUI/FlowBar/FlowBarWidget.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"

namespace quorvel {
namespace {

class FlowBarWidgetTest : public test::FlowBarFixture {
protected:
    FlowBar bar { barSources() };

    void show(bool on, bool count, bool time, bool ratio)
    {
        setFlow(on ? FlowState::Phase::on : FlowState::Phase::off);
        settings.app->set("menuBarShowsCount", count);
        settings.app->set("menuBarShowsProductiveTime", time);
        settings.app->set("menuBarShowsProductiveRatio", ratio);
        display.reload();
    }

    // The bar drawn over the window background, as it floats over the main window's content.
    QImage drawn(FlowBarWidget& widget)
    {
        QImage image(widget.size(), QImage::Format_ARGB32);
        image.fill(QtTheme::color(ColorToken::windowBackground));
        widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }

    FlowBarContent::Layout layout() const { return bar.layout(QtFonts::measure()); }
};

TEST_F(FlowBarWidgetTest, DrawsEachShapeAtTheModelsSize)
{
    struct Case {
        const char* name;
        bool on, count, time, ratio;
    };
    for (const Case& test : std::vector<Case> { { "off with count", false, true, true, true }, { "on, button only", true, false, false, false },
             { "on, share only", true, false, false, true }, { "on, everything", true, true, true, true } }) {
        SCOPED_TRACE(test.name);
        show(test.on, test.count, test.time, test.ratio);
        FlowBarWidget widget(bar);
        const auto expected = layout();
        EXPECT_EQ(widget.width(), static_cast<int>(std::ceil(expected.size.width)));
        EXPECT_EQ(widget.height(), 56);
        const QImage image = drawn(widget);
        // The symbol in the middle of the button, in the label's ink.
        EXPECT_TRUE(test::near(test::centre(image, expected.button), QtTheme::color(ColorToken::label), 40));
        // The glass capsule between the items, and nothing outside its rounded ends.
        const QColor background = QtTheme::color(ColorToken::windowBackground);
        const QColor glass = test::over(QColor(255, 255, 255), QtTheme::color(ColorToken::glassFill).alphaF(), background);
        EXPECT_TRUE(test::near(image.pixelColor(static_cast<int>(expected.button.x) + 1, 28), glass));
        EXPECT_TRUE(test::near(image.pixelColor(1, 1), background));
        EXPECT_EQ(expected.count.has_value(), test.count);
        if (test.on && !test.count && !test.time && !test.ratio) {
            EXPECT_EQ(expected.size.width, 56);
        }
    }
}

TEST_F(FlowBarWidgetTest, TheOverBudgetBadgeIsYellowAndTheDimmedOneFaint)
{
    show(true, true, false, false);
    bar.setOpenProductiveCount(4); // budget 3
    FlowBarWidget widget(bar);
    auto badge = *layout().count;
    const QPoint edge(static_cast<int>(badge.x) + 3, static_cast<int>(badge.y + badge.height / 2));
    EXPECT_TRUE(test::near(drawn(widget).pixelColor(edge), QtTheme::color(ColorToken::overBudgetFill)));

    show(false, true, false, false); // flow off: dimmed, never highlighted
    widget.transition().finish();
    badge = *layout().count;
    const QColor background = QtTheme::color(ColorToken::windowBackground);
    const QColor glass = test::over(QColor(255, 255, 255), QtTheme::color(ColorToken::glassFill).alphaF(), background);
    const QColor faint = test::over(QtTheme::color(ColorToken::label), 0.14 * 0.5, glass);
    EXPECT_TRUE(test::near(drawn(widget).pixelColor(static_cast<int>(badge.x) + 3, static_cast<int>(badge.y + badge.height / 2)), faint));
}

TEST_F(FlowBarWidgetTest, TheSwitchAndTheFiguresMoveWithTheirSpringsToTheNewShape)
{
    show(false, true, true, true);
    FlowBarWidget widget(bar);
    auto& transition = widget.transition();
    EXPECT_EQ(transition.running(), std::nullopt); // the first drawing shows at once
    const int offWidth = widget.width();

    setFlow(FlowState::Phase::on);
    ASSERT_EQ(transition.running(), FlowBarSpring::switchTurned());
    EXPECT_EQ(widget.width(), offWidth); // from what was drawn
    const QImage halfway = drawn(widget);
    EXPECT_FALSE(halfway.isNull());
    transition.finish();
    EXPECT_EQ(transition.running(), std::nullopt);
    const auto on = layout();
    EXPECT_EQ(widget.width(), static_cast<int>(std::ceil(on.size.width)));
    EXPECT_NE(widget.width(), offWidth);
    // The stop symbol in the middle of the button once the spring has ended.
    EXPECT_TRUE(test::near(test::centre(drawn(widget), on.button), QtTheme::color(ColorToken::label), 40));

    settings.app->set("menuBarShowsProductiveRatio", false);
    display.reload();
    ASSERT_EQ(transition.running(), FlowBarSpring::figuresChanged());
    transition.finish();
    EXPECT_EQ(widget.width(), static_cast<int>(std::ceil(layout().size.width)));

    // The minute's new reading, the status line included, shows at once.
    setFlow(FlowState::Phase::off);
    transition.finish();
    clock->advance(60);
    bar.update();
    EXPECT_EQ(transition.running(), std::nullopt);
}

} // namespace
} // namespace quorvel

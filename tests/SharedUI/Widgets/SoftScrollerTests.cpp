#include <gtest/gtest.h>
#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionSlider>

#include "tests/SharedUI/PixelProbe.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Widgets/SoftScroller.hpp"

namespace quorvel {
namespace {

class SoftScrollerTest : public testing::Test {
protected:
    void TearDown() override { QtTheme::apply(Appearance::light); }

    // A vertical bar whose knob covers the upper half.
    static std::unique_ptr<QScrollBar> scrollBar()
    {
        auto bar = std::make_unique<QScrollBar>(Qt::Vertical);
        bar->setRange(0, 100);
        bar->setPageStep(100);
        bar->setValue(0);
        bar->resize(14, 200);
        return bar;
    }

    static QRect knob(QScrollBar& bar, const QStyleOptionSlider& option)
    {
        return bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar);
    }

    static QStyleOptionSlider optionOf(QScrollBar& bar)
    {
        QStyleOptionSlider option;
        option.initFrom(&bar);
        option.subControls = QStyle::SC_All;
        option.orientation = Qt::Vertical;
        option.minimum = bar.minimum();
        option.maximum = bar.maximum();
        option.pageStep = bar.pageStep();
        option.singleStep = bar.singleStep();
        option.sliderPosition = bar.value();
        option.sliderValue = bar.value();
        option.upsideDown = false;
        return option;
    }
};

// In both appearances: a faint knob in the appearance's colour that strengthens under the
// pointer and while dragged, over no track and no arrow buttons.
TEST_F(SoftScrollerTest, EitherAppearanceDrawsOnlyAFaintKnobThatStrengthensUnderThePointer)
{
    const struct {
        Appearance appearance;
        QColor ink;
        double resting;
        double active;
    } cases[] = {
        { Appearance::light, QColor(0, 0, 0), 0.25, 0.4 },
        { Appearance::dark, QColor(255, 255, 255), 0.35, 0.55 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.appearance == Appearance::light ? "light" : "dark");
        QtTheme::apply(c.appearance);
        auto bar = scrollBar();
        const QStyleOptionSlider resting = optionOf(*bar);
        const QRect knobRect = knob(*bar, resting);
        ASSERT_FALSE(knobRect.isEmpty());
        const QColor background = QtTheme::color(ColorToken::windowBackground);
        const QImage image = test::grabbed(*bar);
        EXPECT_TRUE(test::near(image.pixelColor(knobRect.center()), test::over(c.ink, c.resting, background)));
        // Below the knob, down to the bar's end where an arrow button would be: the background.
        for (const int y : { 150, 190, 198 })
            EXPECT_TRUE(test::near(image.pixelColor(7, y), background)) << "y " << y;

        for (auto state : { QStyle::State_MouseOver, QStyle::State_Sunken }) {
            QStyleOptionSlider active = resting;
            active.activeSubControls = QStyle::SC_ScrollBarSlider;
            active.state |= state;
            QImage drawn(bar->size(), QImage::Format_ARGB32);
            drawn.fill(background);
            QPainter painter(&drawn);
            bar->style()->drawComplexControl(QStyle::CC_ScrollBar, &active, &painter, bar.get());
            painter.end();
            EXPECT_TRUE(test::near(drawn.pixelColor(knobRect.center()), test::over(c.ink, c.active, background)));
        }
    }
}

} // namespace
} // namespace quorvel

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

TEST_F(SoftScrollerTest, LightDrawsOnlyAFaintKnobThatDarkensUnderThePointer)
{
    auto bar = scrollBar();
    const QStyleOptionSlider resting = optionOf(*bar);
    const QRect knobRect = knob(*bar, resting);
    ASSERT_FALSE(knobRect.isEmpty());
    const QColor background = QtTheme::color(ColorToken::windowBackground);
    const QImage image = test::grabbed(*bar);
    EXPECT_TRUE(test::near(image.pixelColor(knobRect.center()), test::over(QColor(0, 0, 0), 0.25, background)));
    const QPoint track(7, 190);
    ASSERT_FALSE(knobRect.contains(track));
    EXPECT_TRUE(test::near(image.pixelColor(track), background)); // no track

    for (auto state : { QStyle::State_MouseOver, QStyle::State_Sunken }) {
        QStyleOptionSlider active = resting;
        active.activeSubControls = QStyle::SC_ScrollBarSlider;
        active.state |= state;
        QImage drawn(bar->size(), QImage::Format_ARGB32);
        drawn.fill(background);
        QPainter painter(&drawn);
        bar->style()->drawComplexControl(QStyle::CC_ScrollBar, &active, &painter, bar.get());
        painter.end();
        EXPECT_TRUE(test::near(drawn.pixelColor(knobRect.center()), test::over(QColor(0, 0, 0), 0.4, background)));
    }
}

TEST_F(SoftScrollerTest, DarkKeepsThePlatformScrollBar)
{
    QtTheme::apply(Appearance::dark);
    auto bar = scrollBar();
    const QImage image = test::grabbed(*bar);
    const QColor background = QtTheme::color(ColorToken::windowBackground);
    const QPoint track(7, 190);
    EXPECT_FALSE(test::near(image.pixelColor(track), background, 2)); // the platform draws its track
    EXPECT_FALSE(SoftScroller::applies(Appearance::dark));
}

} // namespace
} // namespace quorvel

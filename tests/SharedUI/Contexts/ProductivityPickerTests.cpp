#include "SharedUI/Contexts/ProductivityPicker.hpp"
#include "SharedUI/Contexts/ProductivityPickerWidget.hpp"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include <QTest>

#include "Foundation/MainExecutor.hpp"
#include "Foundation/VirtualClock.hpp"
#include "SharedUI/Theme/ColorMix.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Widgets/StatusPillStyle.hpp"
#include "tests/SharedUI/PixelProbe.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"

namespace quorvel {
namespace {

using Productivity = ContextProductivity;

class ProductivityPickerTest : public ::testing::Test {
protected:
    ProductivityPickerTest()
    {
        picker->setOnSelect([this](Productivity value) { chosen.push_back(value); });
    }

    // Lets the virtual clock pass and runs what became due.
    void pass(double seconds)
    {
        clock->advance(seconds);
        test::runMainExecutor();
    }

    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>(Date(1'000'000));
    std::shared_ptr<ProductivityPicker> picker = ProductivityPicker::make({ MainExecutor::get(), clock,
        [](const std::string& title) { return test::fixedWidth(title, TextStyle::body) + 0.5; } });
    std::vector<Productivity> chosen;
};

TEST_F(ProductivityPickerTest, BothSegmentsAre24PointsWiderThanTheWiderTitleInEitherLanguage)
{
    for (const auto language : { AppLanguage::Resolved::english, AppLanguage::Resolved::korean }) {
        picker->update(Productivity::productive, language);
        double widest = 0;
        for (const auto& title : picker->titles())
            widest = std::max(widest, std::ceil(test::fixedWidth(title, TextStyle::body) + 0.5));
        EXPECT_EQ(picker->titles().size(), 2u);
        EXPECT_EQ(picker->segmentWidth(), widest + 24);
        EXPECT_EQ(picker->width(), 2 * picker->segmentWidth());
        EXPECT_EQ(picker->segmentAt(picker->segmentWidth() + 1), 1);
        EXPECT_EQ(picker->segmentAt(picker->width()), std::nullopt);
    }
    EXPECT_EQ(picker->accessibleName(), "생산성");
    EXPECT_EQ(picker->selectedSegment(), 0);
}

TEST_F(ProductivityPickerTest, AClickShowsAtOnceAndReturnsAfterASecondOnlyWhenTheStoreDidNotFollow)
{
    picker->update(Productivity::productive, AppLanguage::Resolved::english);
    picker->click(1);
    EXPECT_EQ(picker->selectedSegment(), 1);
    pass(0.5);
    picker->update(Productivity::unproductive, AppLanguage::Resolved::english); // the store followed
    pass(1);
    EXPECT_EQ(picker->selectedSegment(), 1);

    picker->click(0); // the store does not follow
    pass(0.9);
    EXPECT_EQ(picker->selectedSegment(), 0);
    pass(0.2);
    EXPECT_EQ(picker->selectedSegment(), 1);

    picker->click(0);
    pass(0.5);
    picker->click(1); // back to the shown value within the second
    pass(1);
    EXPECT_EQ(picker->selectedSegment(), 1);
    picker->click(7);
    EXPECT_EQ(chosen, (std::vector { Productivity::unproductive, Productivity::productive, Productivity::productive,
                          Productivity::unproductive }));
}

TEST_F(ProductivityPickerTest, ARestoreDueAfterThePickerWentAwayTouchesNothing)
{
    picker->update(Productivity::productive, AppLanguage::Resolved::english);
    picker->click(1);
    picker.reset();
    pass(2);
}

// In either appearance the chosen segment stands raised above the track, lighter than it, as the
// system's segmented controls show it; in the dark one it had sunk below the track.
TEST_F(ProductivityPickerTest, TheChosenSegmentIsLighterThanTheTrackInEitherAppearance)
{
    picker->update(Productivity::unproductive, AppLanguage::Resolved::english);
    for (const auto appearance : { Appearance::light, Appearance::dark }) {
        SCOPED_TRACE(appearance == Appearance::light ? "light" : "dark");
        QtTheme::apply(appearance);
        ProductivityPickerWidget widget(picker);
        const QImage image = test::grabbed(widget);
        // Beside each title, within the segment's padding.
        const int y = ProductivityPickerWidget::height / 2;
        const int padding = static_cast<int>(ProductivityPickerWidget::inset) + 4;
        const QColor track = image.pixelColor(padding, y);
        const QColor chosen = image.pixelColor(static_cast<int>(picker->segmentWidth()) + padding, y);
        EXPECT_TRUE(test::near(track, QtTheme::color(ColorToken::neutralFill)));
        EXPECT_GT(chosen.lightness(), track.lightness() + 15);
    }
    QtTheme::apply(Appearance::light);
}

// The inspector's picker takes no keyboard; the sheet's takes Tab, and Left and Right choose the
// segment beside the selected one as a click does, going no further than the last.
TEST_F(ProductivityPickerTest, TheSheetsPickerTakesTabAndTheArrowsTheInspectorsNone)
{
    picker->update(Productivity::productive, AppLanguage::Resolved::english);
    EXPECT_EQ(ProductivityPickerWidget(picker).focusPolicy(), Qt::NoFocus);
    ProductivityPickerWidget sheets(picker, nullptr, ProductivityPickerWidget::Width::stretched,
        ProductivityPickerWidget::Keyboard::tabAndArrows);
    EXPECT_EQ(sheets.focusPolicy(), Qt::TabFocus);
    for (const auto key : { Qt::Key_Right, Qt::Key_Right, Qt::Key_Left })
        QTest::keyClick(&sheets, key);
    EXPECT_EQ(chosen, (std::vector { Productivity::unproductive, Productivity::productive }));
    EXPECT_EQ(picker->selectedSegment(), 0);
}

TEST(StatusPillStyleTest, PressedPillsDarkenInLightAndTheQuietOneLightensInDark)
{
    for (const auto appearance : { Appearance::light, Appearance::dark }) {
        const StatusPillStyle prominent { true };
        EXPECT_EQ(prominent.background(false, appearance), ColorTable::color(ColorToken::accent, appearance));
        EXPECT_LT(oklabLightness(prominent.background(true, appearance)), oklabLightness(prominent.background(false, appearance)));
        const StatusPillStyle quiet { false };
        EXPECT_EQ(quiet.background(false, appearance), ColorTable::color(ColorToken::neutralFill, appearance));
        const double pressed = oklabLightness(quiet.background(true, appearance));
        const double released = oklabLightness(quiet.background(false, appearance));
        if (appearance == Appearance::dark)
            EXPECT_GT(pressed, released);
        else
            EXPECT_LT(pressed, released);
    }
    EXPECT_EQ(mixedInOklab({ 10, 200, 30 }, { 0, 0, 0 }, 0), (Rgba { 10, 200, 30 }));
    EXPECT_EQ(mixedInOklab({ 10, 200, 30 }, { 0, 0, 0 }, 1), (Rgba { 0, 0, 0 }));
}

} // namespace
} // namespace quorvel

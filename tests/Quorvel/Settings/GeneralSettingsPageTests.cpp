#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>

#include "Quorvel/Settings/GeneralSettingsPage.hpp"
#include "Quorvel/Settings/GeneralSettingsWidget.hpp"
#include "Quorvel/Settings/ThemeOptionWidget.hpp"
#include "Quorvel/Settings/WindowSketch.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "tests/SharedUI/PixelProbe.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"

namespace quorvel {
namespace {

using GeneralKeys = GeneralSettingsPage::Keys;

class GeneralSettingsPageTest : public testing::Test {
protected:
    test::SettingsFixture settings;
    std::vector<UsageEvent::Control> clicks;
    GeneralSettingsPage::Sources sources() 
    {
        return { settings.app, [] { return std::vector<std::string> { "en-US" }; },
            [this](UsageEvent::Control control) { clicks.push_back(control); } };
    }
    GeneralSettingsPage page { sources() };
};

TEST_F(GeneralSettingsPageTest, WithNothingStoredShowsTheDefaults)
{
    EXPECT_EQ(page.theme(), Theme::system);
    EXPECT_EQ(page.language(), AppLanguage::system);
    EXPECT_EQ(page.returnToTodayMinutes(), 60);
    EXPECT_TRUE(page.sendsUsage());
    EXPECT_TRUE(page.sendsErrorReports());
}

TEST_F(GeneralSettingsPageTest, ReturnToTodayShowsSixtyForAnyValueOutsideItsChoices)
{
    const std::vector<std::pair<SettingsValue, int>> cases { { 45, 60 }, { -15, 60 }, { std::string("30"), 60 }, { 0, 0 },
        { 240, 240 }, { 15, 15 } };
    for (const auto& [stored, shown] : cases) {
        settings.app->set(GeneralKeys::returnToTodayMinutes, stored);
        EXPECT_EQ(page.returnToTodayMinutes(), shown);
    }
    settings.app->set(GeneralKeys::returnToTodayMinutes, 45);
    page.chooseReturnToToday(60);
    EXPECT_EQ(settings.app->integer(GeneralKeys::returnToTodayMinutes), 60);

    std::vector<std::string> titles;
    for (const auto& option : page.returnToTodayOptions())
        titles.push_back(option.title);
    EXPECT_EQ(titles, (std::vector<std::string> { "Never", "15 min", "30 min", "1 h", "2 h", "4 h" }));
}

TEST_F(GeneralSettingsPageTest, AnUnknownThemeTextShowsSystemAndTheSelectedTileOnlyCountsItsClick)
{
    settings.app->set("theme", std::string("sepia"));
    EXPECT_EQ(page.theme(), Theme::system);

    settings.app->set("theme", std::string("dark"));
    page.selectTheme(Theme::dark);
    EXPECT_EQ(clicks, std::vector { UsageEvent::Control::settingsTheme });
    EXPECT_EQ(settings.app->string("theme"), "dark");

    page.selectTheme(Theme::light);
    EXPECT_EQ(clicks.size(), 2u);
    EXPECT_EQ(settings.app->string("theme"), "light");
}

TEST_F(GeneralSettingsPageTest, OnlyTurningAReportSwitchOffCountsIt)
{
    page.setSendsUsage(false);
    page.setSendsUsage(true);
    page.setSendsUsage(false);
    page.setSendsUsage(false); // no change: not a switch-off
    EXPECT_FALSE(page.sendsUsage());
    EXPECT_EQ(settings.app->integer(GeneralKeys::usageOffCount), 2);

    page.setSendsErrorReports(true); // already on
    EXPECT_EQ(settings.app->object(GeneralKeys::errorReportsOffCount), std::nullopt);
    page.setSendsErrorReports(false);
    EXPECT_EQ(settings.app->integer(GeneralKeys::errorReportsOffCount), 1);
    EXPECT_EQ(settings.app->integer(GeneralKeys::usageOffCount), 2);
}

TEST_F(GeneralSettingsPageTest, TheLanguageChoiceSetsTheSystemLanguageList)
{
    page.chooseLanguage(AppLanguage::english);
    page.chooseLanguage(AppLanguage::korean);
    EXPECT_EQ(settings.app->stringArray(GeneralKeys::systemLanguages), (std::vector<std::string> { "ko" }));
    EXPECT_EQ(settings.app->string("appLanguage"), "ko");
    EXPECT_EQ(page.shownLanguage(), AppLanguage::Resolved::korean);

    page.chooseLanguage(AppLanguage::system);
    EXPECT_EQ(settings.app->object(GeneralKeys::systemLanguages), std::nullopt);
    EXPECT_EQ(settings.app->string("appLanguage"), "system");
}

TEST_F(GeneralSettingsPageTest, TheLanguageOptionsAreTitledInTheShownLanguage)
{
    const auto titles = [this] {
        std::vector<std::string> result;
        for (const auto& option : page.languageOptions())
            result.push_back(option.title);
        return result;
    };
    EXPECT_EQ(titles(), (std::vector<std::string> { "System (English)", "English", "한국어" }));
    page.chooseLanguage(AppLanguage::korean);
    EXPECT_EQ(titles(), (std::vector<std::string> { "시스템 (English)", "English", "한국어" }));
}

TEST_F(GeneralSettingsPageTest, TheWidgetWritesThroughTheModelAndFollowsTheLanguage)
{
    GeneralSettingsWidget widget(std::make_unique<GeneralSettingsPage>(sources()), settings.center);
    widget.resize(640, 520);
    widget.show();
    auto* usage = widget.findChild<QCheckBox*>("", Qt::FindChildrenRecursively);
    ASSERT_NE(usage, nullptr);
    EXPECT_EQ(usage->accessibleName().toStdString(), "Share usage analytics");
    usage->setChecked(false);
    EXPECT_EQ(settings.app->integer(GeneralKeys::usageOffCount), 1);

    // The widgets declare no meta-object of their own, so they are told apart by their type.
    const auto shownTiles = [&] {
        std::vector<ThemeOptionWidget*> tiles;
        for (auto* button : widget.findChildren<QAbstractButton*>()) {
            if (auto* tile = dynamic_cast<ThemeOptionWidget*>(button); tile && tile->isVisible())
                tiles.push_back(tile);
        }
        return tiles;
    };
    // What a screen reader hears of the tiles: their titles, and the selected one's note.
    const auto heard = [&] {
        std::vector<std::string> texts;
        for (const auto* tile : shownTiles())
            texts.push_back((tile->accessibleName() + ' ' + tile->accessibleDescription()).trimmed().toStdString());
        return texts;
    };
    ASSERT_EQ(shownTiles().size(), 3u);
    shownTiles()[2]->click();
    EXPECT_EQ(settings.app->string("theme"), "dark");
    EXPECT_EQ(clicks, std::vector { UsageEvent::Control::settingsTheme });
    ASSERT_TRUE(test::runMainExecutorUntil([&] {
        QApplication::processEvents();
        return heard() == std::vector<std::string> { "System", "Light", "Dark selected" };
    })) << testing::PrintToString(heard());

    widget.model().chooseLanguage(AppLanguage::korean);
    ASSERT_TRUE(test::runMainExecutorUntil([&] {
        QApplication::processEvents(); // new controls show once the event loop has turned
        const auto boxes = widget.findChildren<QCheckBox*>();
        return std::any_of(boxes.begin(), boxes.end(),
            [](QCheckBox* box) { return box->isVisible() && box->accessibleName() == QString::fromUtf8("사용 통계 보내기"); });
    }));
    EXPECT_EQ(heard(), (std::vector<std::string> { "시스템", "라이트", "다크 선택됨" }));
}

TEST(ThemeOptionWidgetTest, TheSystemSketchIsLightAtItsUpperLeftAndDarkAtItsLowerRight)
{
    QtTheme::apply(Appearance::light);
    ThemeOptionWidget tile(Theme::system, "System", true, "selected");
    tile.resize(tile.sizeHint());
    const QImage image = test::grabbed(tile);
    const QRect sketch = tile.sketchRect();
    // Inside the content area, clear of the dots and the rounded corners.
    const QColor upperLeft = image.pixelColor(sketch.left() + 40, sketch.top() + 8);
    const QColor lowerRight = image.pixelColor(sketch.right() - 8, sketch.bottom() - 8);
    EXPECT_TRUE(test::near(upperLeft, QtTheme::color(WindowSketch { Appearance::light }.content())));
    EXPECT_TRUE(test::near(lowerRight, QtTheme::color(WindowSketch { Appearance::dark }.content())));
    const QColor sidebarTop = image.pixelColor(sketch.left() + 15, sketch.top() + 30);
    EXPECT_TRUE(test::near(sidebarTop, QtTheme::color(WindowSketch { Appearance::light }.sidebar())));
    // The selection frame in the accent colour.
    EXPECT_TRUE(test::near(image.pixelColor(sketch.center().x(), 1), QtTheme::color(ColorToken::accent)));
}

TEST(ThemeOptionWidgetTest, TheThumbnailDividesAlongTheDiagonal)
{
    EXPECT_EQ(thumbnailAppearance(Theme::system, 1, 1), Appearance::light);
    EXPECT_EQ(thumbnailAppearance(Theme::system, 99, 63), Appearance::dark);
    EXPECT_EQ(thumbnailAppearance(Theme::system, 40, 20), Appearance::light);
    EXPECT_EQ(thumbnailAppearance(Theme::system, 60, 44), Appearance::dark);
    EXPECT_EQ(thumbnailAppearance(Theme::light, 99, 63), Appearance::light);
    EXPECT_EQ(thumbnailAppearance(Theme::dark, 1, 1), Appearance::dark);
}

} // namespace
} // namespace quorvel

#include <memory>
#include <string>
#include <vector>

#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

#include "Foundation/MainExecutor.hpp"
#include "tests/SharedUI/PixelProbe.hpp"
#include "Platform/Desktop/ColorSchemePortal.hpp"
#include "SharedUI/Theme/ColorTable.hpp"
#include "SharedUI/Sheets/DialogSheetWidget.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"
#include "SharedUI/Theme/Theme.hpp"
#include "SharedUI/Theme/ThemeFollower.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"
#include "tests/support/Coroutines.hpp"
#include "tests/support/PrivateBus.hpp"
#include "tests/support/Subprocess.hpp"
#include "tests/support/WaitUntil.hpp"

namespace quorvel {
namespace {

TEST(ThemeTests, ReadsOnlyTheThreeExactTexts)
{
    test::SettingsFixture settings;
    EXPECT_EQ(Themes::current(*settings.app), Theme::system);
    struct Case {
        SettingsValue stored;
        Theme theme;
    };
    for (const Case& test : std::vector<Case> { { "dark", Theme::dark }, { "light", Theme::light }, { "Dark", Theme::system },
             { "", Theme::system }, { 2, Theme::system }, { "system", Theme::system } }) {
        settings.app->set("theme", test.stored);
        EXPECT_EQ(Themes::current(*settings.app), test.theme);
    }
    EXPECT_EQ(Themes::title(Theme::dark, AppLanguage::Resolved::korean), "다크");
}

TEST(ThemeTests, SystemFollowsTheDesktopAndIsLightWithoutAPortal)
{
    using enum SystemColorScheme;
    EXPECT_EQ(Themes::appearance(Theme::system, preferDark), Appearance::dark);
    EXPECT_EQ(Themes::appearance(Theme::system, preferLight), Appearance::light);
    EXPECT_EQ(Themes::appearance(Theme::system, noPreference), Appearance::light);
    EXPECT_EQ(Themes::appearance(Theme::system, std::nullopt), Appearance::light);
    EXPECT_EQ(Themes::appearance(Theme::light, preferDark), Appearance::light);
    EXPECT_EQ(Themes::appearance(Theme::dark, preferLight), Appearance::dark);
    EXPECT_EQ(ColorSchemePortal::scheme(DBusValue(std::uint64_t { 1 })), preferDark);
    EXPECT_EQ(ColorSchemePortal::scheme(DBusValue(std::uint64_t { 7 })), noPreference);
    EXPECT_EQ(ColorSchemePortal::scheme(DBusValue(std::string("dark"))), std::nullopt);
}

TEST(ThemeTests, EveryTokenHasDistinctLightAndDarkTextColours)
{
    EXPECT_NE(ColorTable::color(ColorToken::label, Appearance::light), ColorTable::color(ColorToken::label, Appearance::dark));
    EXPECT_EQ(ColorTable::color(ColorToken::inspectorInk, Appearance::light), (Rgba { 110, 110, 115 }));
    EXPECT_EQ(ColorTable::name(ColorToken::scrollKnobActive), "Token/ScrollKnobActive");
}

TEST(ThemeTests, TheMainAppsNamedColoursAreTokensOfTheOneTable)
{
    const std::vector<std::pair<ColorToken, std::string_view>> assets {
        { ColorToken::background, "Token/Background" }, { ColorToken::canvas, "Token/Canvas" },
        { ColorToken::neutralFill, "Token/Fill" }, { ColorToken::productiveSoft, "Token/GreenSoft" },
        { ColorToken::overBudgetInk, "Token/OrangeInk" }, { ColorToken::overBudgetSoft, "Token/OrangeSoft" },
        { ColorToken::unproductiveSoft, "Token/PinkSoft" }, { ColorToken::redInk, "Token/RedInk" },
        { ColorToken::surface, "Token/Surface" },
    };
    for (const auto& [token, name] : assets) {
        EXPECT_EQ(ColorTable::name(token), name);
        EXPECT_NE(ColorTable::color(token, Appearance::light), ColorTable::color(token, Appearance::dark)) << name;
    }
}

// What took a colour when it was made follows a switch: a palette role, a symbol on a label, a
// symbol icon and a look of its own; a look goes with its owner.
TEST(ThemeTests, WhatTookItsColoursWhenMadeTakesTheNewAppearance)
{
    QtTheme::apply(Appearance::light);
    QWidget window;
    window.resize(80, 24);
    auto* label = new QLabel(QStringLiteral("Text"), &window);
    QtTheme::setColor(*label, QPalette::WindowText, ColorToken::secondaryLabel);
    QtTheme::setColor(*label, QPalette::Window, ColorToken::surface);
    auto* mark = new QLabel(&window);
    mark->setGeometry(40, 0, 20, 20);
    SymbolIcons::show(*mark, "stop.fill", 20, ColorToken::label);
    const QIcon icon = SymbolIcons::icon("stop.fill", ColorToken::label);
    auto* styled = new QWidget(&window);
    int restyles = 0;
    QtTheme::follow(*styled, [&restyles] { ++restyles; });
    EXPECT_EQ(restyles, 1); // at once
    const auto ink = [](const QImage& image) { return image.pixelColor(image.width() / 2, image.height() / 2); };
    EXPECT_TRUE(test::near(ink(test::grabbed(*mark)), QtTheme::color(ColorToken::label)));

    QtTheme::apply(Appearance::dark);
    const auto dark = [](ColorToken token) {
        const Rgba rgba = ColorTable::color(token, Appearance::dark);
        return QColor(rgba.red, rgba.green, rgba.blue);
    };
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QtTheme::color(ColorToken::secondaryLabel));
    EXPECT_EQ(label->palette().color(QPalette::Window), QtTheme::color(ColorToken::surface));
    EXPECT_TRUE(test::near(ink(test::grabbed(*mark)), dark(ColorToken::label)));
    EXPECT_TRUE(test::near(ink(icon.pixmap(16).toImage()), dark(ColorToken::label)));
    EXPECT_EQ(restyles, 2);

    delete styled;
    QtTheme::apply(Appearance::light);
    EXPECT_EQ(restyles, 2);
    EXPECT_TRUE(test::near(ink(icon.pixmap(16).toImage()), QtTheme::color(ColorToken::label)));
    EXPECT_TRUE(SymbolIcons::icon("no.such.symbol", ColorToken::label).isNull());
}

// The settings portal stood in for by python-dbusmock on a bus of the test's own.
class ColorSchemePortalTest : public testing::Test {
protected:
    void startPortal(bool readOne)
    {
        portal = std::make_unique<test::Subprocess>(test::Subprocess::Options {
            { "/usr/bin/python3", "-m", "dbusmock", "--session", "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                "org.freedesktop.portal.Settings" },
            { { "DBUS_SESSION_BUS_ADDRESS", privateBus.address() } } });
        ASSERT_TRUE(test::waitUntil([&] { return test::runUntilDone(context, bus->nameHasOwner("org.freedesktop.portal.Desktop")); }));
        // Older portals answer Read with the value wrapped in one more variant.
        addMethod(readOne ? "ReadOne" : "Read", "ss", "v",
            readOne ? "ret = dbus.UInt32(getattr(self, 'scheme', 0))" : "ret = dbus.UInt32(getattr(self, 'scheme', 0), variant_level=1)");
        addMethod("SetScheme", "u", "",
            "self.scheme = args[0]\n"
            "self.EmitSignal('org.freedesktop.portal.Settings', 'SettingChanged', 'ssv', "
            "['org.freedesktop.appearance', 'color-scheme', dbus.UInt32(args[0], variant_level=1)])");
    }

    void addMethod(const std::string& name, const std::string& in, const std::string& out, const std::string& code)
    {
        call("org.freedesktop.DBus.Mock", "AddMethod", [=](DBusMessageWriter& writer) {
            for (const auto& text : { std::string("org.freedesktop.portal.Settings"), name, in, out, code })
                writer.appendString(text);
        });
    }

    void setScheme(std::uint32_t scheme)
    {
        call("org.freedesktop.portal.Settings", "SetScheme", [scheme](DBusMessageWriter& writer) { writer.appendUint32(scheme); });
        test::runUntilDone(context, bus->roundTrip());
        test::runReady(context);
        test::runMainExecutor();
    }

    void call(const std::string& interface, const std::string& member, DBusConnection::Arguments arguments)
    {
        test::runUntilDone(context,
            bus->call<bool>({ "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", interface, member }, std::move(arguments),
                [](DBusMessageReader&) { return true; }));
    }

    void TearDown() override { QtTheme::apply(Appearance::light); }

    boost::asio::io_context context;
    test::PrivateBus privateBus;
    std::shared_ptr<DBusConnection> bus = DBusConnection::open(privateBus.address(), context.get_executor());
    std::unique_ptr<test::Subprocess> portal;
    test::SettingsFixture settings;
};

TEST_F(ColorSchemePortalTest, ReadsThePreferenceAndNoneWithoutAPortal)
{
    ColorSchemePortal reader(bus);
    EXPECT_EQ(test::runUntilDone(context, reader.read()), std::nullopt);
    startPortal(true);
    EXPECT_EQ(test::runUntilDone(context, reader.read()), SystemColorScheme::noPreference);
    setScheme(1);
    EXPECT_EQ(test::runUntilDone(context, reader.read()), SystemColorScheme::preferDark);
}

TEST_F(ColorSchemePortalTest, ReadsAnOlderPortalsDoubleVariant)
{
    startPortal(false);
    setScheme(2);
    EXPECT_EQ(test::runUntilDone(context, ColorSchemePortal(bus).read()), SystemColorScheme::preferLight);
}

TEST_F(ColorSchemePortalTest, ALiveSwitchRepaintsInTheOtherAppearance)
{
    startPortal(true);
    setScheme(2);
    std::vector<Appearance> applied;
    auto follower = ThemeFollower::make(MainExecutor::get(),
        { settings.app, settings.center, std::make_shared<ColorSchemePortal>(bus), [&](Appearance appearance) {
             applied.push_back(appearance);
             QtTheme::apply(appearance);
         } });
    test::runUntilDone(context, follower->start());
    EXPECT_EQ(applied, std::vector<Appearance> { Appearance::light });

    DialogSheetWidget sheet(DialogSheet("Title", std::nullopt, DialogSheet::Width::dialog, {}), nullptr);
    const QPoint corner(3, 3);
    EXPECT_TRUE(test::near(test::grabbed(sheet).pixelColor(corner), QtTheme::color(ColorToken::sheetBackground)));

    setScheme(1);
    EXPECT_EQ(applied.back(), Appearance::dark);
    const auto dark = ColorTable::color(ColorToken::sheetBackground, Appearance::dark);
    EXPECT_TRUE(test::near(test::grabbed(sheet).pixelColor(corner), QColor(dark.red, dark.green, dark.blue)));

    settings.app->set("theme", "light"); // the user's choice wins over the desktop
    test::runMainExecutor();
    EXPECT_EQ(applied.back(), Appearance::light);
    setScheme(0);
    EXPECT_EQ(applied.size(), 3u);
}

} // namespace
} // namespace quorvel

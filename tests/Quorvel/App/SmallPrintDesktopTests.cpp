// The staged app's small print, as a user sees it: alerts that show their whole question and
// answer Return, a sidebar the user can widen, pages and popovers that stay inside their windows,
// labels with room round them, and no offer that cannot help.

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "ContextCore/Text/AppLanguage.hpp"
#include "Platform/Accessibility/AccessibilitySwitch.hpp"
#include "Quorvel/Account/SignIn/LoginCodeRow.hpp"
#include "Quorvel/MainWindow/ContentViewWidget.hpp"
#include "Quorvel/Settings/SettingsWindow.hpp"
#include "SharedUI/Theme/ColorTable.hpp"
#include "tests/Quorvel/App/AccessibleTexts.hpp"
#include "tests/Quorvel/App/MainWindowDesktopFixture.hpp"
#include "tests/SharedUI/PixelProbe.hpp"
#include "tests/support/FakeAccountServer.hpp"
#include "tests/support/ScopedEnvironment.hpp"

namespace quorvel {
namespace {

class SmallPrintDesktopTest : public MainWindowEditsDesktopTest {
protected:
    SmallPrintDesktopTest() { EXPECT_TRUE(makeAtspiAccessibilitySwitch(bus.address())->setEnabled(true)); }

    // The app's showing elements that `holds`, once there is one.
    std::vector<test::AccessibleElement> elements(const std::function<bool(const test::AccessibleElement&)>& holds) const
    {
        std::vector<test::AccessibleElement> found;
        test::waitUntil(
            [&] {
                found.clear();
                for (auto& candidate : test::showingElements({ app->pid() }))
                    if (!candidate.frame.isEmpty() && holds(candidate))
                        found.push_back(candidate);
                return !found.empty();
            },
            30s);
        return found;
    }
    // Those that show now, without waiting for one.
    std::vector<test::AccessibleElement> shownNow(const std::function<bool(const test::AccessibleElement&)>& holds) const
    {
        std::vector<test::AccessibleElement> found;
        for (auto& candidate : test::showingElements({ app->pid() }))
            if (!candidate.frame.isEmpty() && holds(candidate))
                found.push_back(candidate);
        return found;
    }
    std::optional<test::AccessibleElement> element(std::string_view role, std::string_view name) const
    {
        auto found = elements(
            [&](const auto& candidate) { return (role.empty() || candidate.role == role) && candidate.name == name; });
        return found.empty() ? std::nullopt : std::optional(found.front());
    }

    void setLook(const std::string& language, Appearance appearance) const
    {
        appSettings().set(std::string(AppLanguage::defaultsKey), language);
        appSettings().set("theme", std::string(appearance == Appearance::dark ? "dark" : "light"));
    }

    // The bands of rows of the area that hold ink: pixels far from the area's background, its
    // top-left pixel.
    std::vector<std::pair<int, int>> inkLines(const QRect& area) const
    {
        const PixelImage shown = screen();
        const QColor background = colorAt(shown, area.left(), area.top());
        std::vector<std::pair<int, int>> lines;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            int ink = 0;
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor pixel = colorAt(shown, x, y);
                ink += std::abs(pixel.red() - background.red()) + std::abs(pixel.green() - background.green())
                        + std::abs(pixel.blue() - background.blue())
                    > 180;
            }
            if (ink == 0)
                continue;
            if (!lines.empty() && lines.back().second == y - 1)
                lines.back().second = y;
            else
                lines.emplace_back(y, y);
        }
        return lines;
    }

    test::ScopedEnvironment session { { { "DBUS_SESSION_BUS_ADDRESS", bus.address() } } };
};

struct Look {
    std::string language;
    Appearance appearance;
    std::string title; // of the delete alert of the long name
};

class SmallPrintAlertDesktopTest : public SmallPrintDesktopTest, public testing::WithParamInterface<Look> { };

constexpr std::string_view longName
    = "Reviewing the quarterly figures with the finance team before the planning meeting on Thursday";

// The delete alert of a context with a long name shows its bold question whole: wrapped over
// lines within the alert, every line in full above what answering means.
TEST_P(SmallPrintAlertDesktopTest, TheDeleteAlertsQuestionWrapsWhole)
{
    SQLiteConnection(storeCopy()).run("UPDATE contexts SET name = ? WHERE id = 1", { std::string(longName) });
    setLook(GetParam().language, GetParam().appearance);
    const std::string main = startApp();
    ASSERT_FALSE(main.empty()) << "no main window";
    ASSERT_TRUE(showContext(1));
    ASSERT_TRUE(untilSheet(main, [&] { desktop.xdotool({ "key", "ctrl+BackSpace" }); })) << "Ctrl+Backspace asked nothing";
    const QRect alert = windowGeometry(desktop, activeWindow());
    const auto title = element("label", GetParam().title);
    ASSERT_TRUE(title) << "no title";
    const auto message = elements([&](const auto& candidate) {
        return candidate.role == "label" && alert.contains(candidate.frame) && candidate.name.find(longName) == std::string::npos
            && !candidate.name.empty();
    });
    ASSERT_FALSE(message.empty()) << "no message";
    keep("delete-alert-" + GetParam().language);
    EXPECT_TRUE(alert.contains(title->frame)) << "the title runs out of the alert";
    const auto lines = inkLines(title->frame);
    ASSERT_GE(lines.size(), 2u) << "the question shows on " << lines.size() << " line";
    EXPECT_GT(lines.back().second - lines.back().first, (lines.front().second - lines.front().first) / 2)
        << "the last line is cut off";
    EXPECT_LE(title->frame.bottom(), message.front().frame.top()) << "the question runs under the message";
}

INSTANTIATE_TEST_SUITE_P(InEnglishAndKorean, SmallPrintAlertDesktopTest,
    testing::Values(Look { "en", Appearance::light, "Delete “" + std::string(longName) + "”?" },
        Look { "ko", Appearance::dark, "“" + std::string(longName) + "”을(를) 삭제할까요?" }),
    [](const auto& info) { return info.param.language; });

// Settings ▸ Projects asks before deleting a project with an alert like every other: Return
// answers it and keeps the project.
TEST_F(SmallPrintDesktopTest, TheProjectDeleteConfirmationIsAnAlertThatReturnAnswers)
{
    SQLiteConnection(storeCopy()).run(
        "INSERT INTO projects (id, name, color, icon, created_at, sort_order) VALUES (7, 'Launch', 'blue', 'folder', 0, 0)");
    const std::string main = startApp();
    ASSERT_FALSE(main.empty()) << "no main window";
    const auto projects = settingsPage(desktop, main, 194, "Projects");
    ASSERT_TRUE(projects) << "Settings… did not open on Projects";
    const auto& [settings, page] = *projects;
    const auto remove = element("push button", "Delete");
    ASSERT_TRUE(remove) << "no delete button";
    ASSERT_TRUE(untilSheet(settings, [&] { click(remove->frame.center().x(), remove->frame.center().y()); }))
        << "Delete asked nothing";
    const std::string alert = activeWindow();
    keep("project-delete-alert");
    // The app's icon on its leading side, as every alert shows it: a block of coloured pixels.
    const QRect shown = windowGeometry(desktop, alert);
    EXPECT_TRUE(test::waitUntil(
        [&] {
            const PixelImage picture = screen();
            int coloured = 0;
            for (int y = shown.top(); y <= shown.bottom(); ++y)
                for (int x = shown.left(); x < shown.left() + 90; ++x)
                    coloured += saturation(colorAt(picture, x, y)) > 80;
            return coloured > 1000;
        },
        10s))
        << "the confirmation shows no icon";
    ASSERT_TRUE(test::waitUntil([&] { return desktop.inputFocus() == alert; }, 30s));
    desktop.xdotool({ "key", "Return" });
    EXPECT_TRUE(test::waitUntil([&] { return activeWindow() == settings; }, 30s)) << "Return left the alert open";
    EXPECT_EQ(number("SELECT COUNT(*) FROM projects"), 1) << "Return deleted the project";
}

// The sidebar column starts 240 wide and its trailing edge drags it from 200 to 320 wide.
TEST_F(SmallPrintDesktopTest, TheSidebarsEdgeDragsItsWidthFrom200To320)
{
    const std::string main = startApp();
    ASSERT_FALSE(main.empty()) << "no main window";
    // Where the sidebar's background ends, on a line under its rows.
    const int y = client.second + 500;
    const auto width = [&] {
        const PixelImage shown = screen();
        const QColor background = colorAt(shown, client.first + 5, y);
        int x = client.first + 5;
        while (x < client.first + 600 && colorAt(shown, x, y) == background)
            ++x;
        return x - client.first;
    };
    ASSERT_TRUE(test::waitUntil([&] { return width() == ContentViewWidget::sidebarWidth; }, 30s)) << width() << " wide";
    const auto drag = [&](int to) {
        const int from = client.first + width();
        desktop.xdotool({ "mousemove", "--sync", std::to_string(from), std::to_string(y), "mousedown", "1" });
        desktop.xdotool({ "mousemove", "--sync", std::to_string((from + to) / 2), std::to_string(y) });
        desktop.xdotool({ "mousemove", "--sync", std::to_string(to), std::to_string(y), "mouseup", "1" });
        desktop.xdotool({ "mousemove", "1900", "1070" });
    };
    drag(client.first + 600);
    EXPECT_TRUE(test::waitUntil([&] { return width() == 320; }, 10s)) << width() << " wide";
    keep("sidebar-widest");
    drag(client.first + 20);
    EXPECT_TRUE(test::waitUntil([&] { return width() == 200; }, 10s)) << width() << " wide";
    keep("sidebar-narrowest");
}

// An installation in a folder of a long path, as its MCP page names it.
class SmallPrintLongPathDesktopTest : public SmallPrintDesktopTest {
protected:
    SmallPrintLongPathDesktopTest()
    {
        const fs::path deeper = installationFolder.path() / "a-folder-of-builds-kept-for-the-review" / "of-the-release-of-the-last-quarter"
            / "with-the-programs-and-their-tests" / "Quorvel";
        fs::create_directories(deeper.parent_path());
        fs::rename(installation, deeper);
        installation = deeper;
    }
};

// Settings ▸ MCP wraps the configuration of a long path within the page: the page has no
// sideways scroll bar and the configuration's box ends inside the window.
TEST_F(SmallPrintLongPathDesktopTest, TheMCPPageWrapsALongPathWithinItsWidth)
{
    const std::string main = startApp();
    ASSERT_FALSE(main.empty()) << "no main window";
    const auto mcp = settingsPage(desktop, main, 317, "MCP");
    ASSERT_TRUE(mcp) << "Settings… did not open on MCP";
    const auto& [settings, page] = *mcp;
    const auto snippet = elements([](const auto& candidate) {
        return candidate.role == "label" && candidate.name.find("of-the-release-of-the-last-quarter") != std::string::npos;
    });
    ASSERT_FALSE(snippet.empty()) << "no configuration on the page";
    keep("mcp-long-path");
    EXPECT_LE(snippet.front().frame.right(), page.right()) << "the configuration runs out of the window";
    const auto sideways = shownNow([&](const auto& candidate) {
        return candidate.role == "scroll bar" && candidate.frame.width() > candidate.frame.height() && page.intersects(candidate.frame);
    });
    EXPECT_TRUE(sideways.empty()) << "the page scrolls sideways";
}

// Over a store that does not open, the main window offers no Turn Recording On: it could not help.
TEST_F(SmallPrintDesktopTest, OverAStoreThatDoesNotOpenTheWindowOffersNoRecording)
{
    std::ofstream(storeCopy(), std::ios::trunc) << "not a store";
    launchApp();
    const std::string alert = desktop.waitForWindow({ "--name", "data could not be read" });
    ASSERT_FALSE(alert.empty()) << "no alert";
    desktop.xdotool({ "windowactivate", "--sync", alert });
    desktop.xdotool({ "key", "Return" });
    ASSERT_TRUE(test::waitUntil([&] { return !desktop.shownWindow({ "--name", "^Quorvel$" }).empty(); }, 30s))
        << "no main window";
    ASSERT_FALSE(elements([](const auto& candidate) { return candidate.role == "frame"; }).empty());
    keep("unreadable-store-window");
    EXPECT_TRUE(shownNow([](const auto& candidate) { return candidate.name == "Turn Recording On"; }).empty())
        << "the window offers Turn Recording On";
}

// In a window that is not maximised, the flag popover of the inspector's menu button lies inside
// the window.
TEST_F(SmallPrintDesktopTest, TheFlagPopoverStaysInsideAWindowThatIsNotMaximised)
{
    const std::string main = startApp();
    ASSERT_FALSE(main.empty()) << "no main window";
    const std::vector<Band> rows = settledBars();
    ASSERT_EQ(rows.size(), 3u);
    // Flag from the top row's menu: the popover opens at the inspector's menu button.
    std::optional<QRect> popover;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            click(nameColumnLeft() + 60, rows.front().top + 8, "3");
            desktop.xdotool({ "key", "Down", "Down", "Down", "Down", "Down", "Return" });
            return test::waitUntil(
                [&] {
                    for (const auto& id : windowsBut(desktop, editsIdentifier(), { main }))
                        if (const QRect shown = windowGeometry(desktop, id); shown.width() > 200)
                            popover = shown;
                    return popover.has_value();
                },
                5s);
        },
        60s))
        << "no flag popover";
    keep("flag-popover-window");
    const QRect window = windowGeometry(desktop, main);
    EXPECT_LE(popover->right(), window.right()) << "the popover ends at " << popover->right() << ", the window at " << window.right();
    EXPECT_GE(popover->left(), window.left());
}

struct PickerLook {
    std::string language;
    Appearance appearance;
    std::string name; // the picker's accessible name
};

class SmallPrintPickerDesktopTest : public SmallPrintDesktopTest, public testing::WithParamInterface<PickerLook> { };

// The New Context sheet's productivity segments leave room on both sides of their second title,
// Unproductive in English, in either appearance.
TEST_P(SmallPrintPickerDesktopTest, TheSecondSegmentKeepsItsRoomInTheNewContextSheet)
{
    setLook(GetParam().language, GetParam().appearance);
    const std::string main = startApp();
    ASSERT_FALSE(main.empty()) << "no main window";
    ASSERT_TRUE(untilSheet(main, [&] { desktop.xdotool({ "key", "ctrl+n" }); })) << "Ctrl+N showed no sheet";
    const auto pickers = elements([&](const auto& candidate) { return candidate.name == GetParam().name && candidate.role != "label"; });
    ASSERT_FALSE(pickers.empty()) << "no productivity picker";
    const QRect track = pickers.front().frame;
    keep("new-context-picker-" + GetParam().language);
    const PixelImage shown = screen();
    const Rgba ink = ColorTable::color(ColorToken::label, GetParam().appearance);
    int right = track.left();
    for (int y = track.top(); y <= track.bottom(); ++y)
        for (int x = track.center().x(); x <= track.right(); ++x)
            if (test::near(colorAt(shown, x, y), QColor(ink.red, ink.green, ink.blue), 60))
                right = std::max(right, x);
    ASSERT_GT(right, track.center().x()) << "no second title";
    EXPECT_GE(track.right() - right, 8) << "the title ends " << track.right() - right << " pixels from the track's end";
}

INSTANTIATE_TEST_SUITE_P(InEnglishAndKorean, SmallPrintPickerDesktopTest,
    testing::Values(PickerLook { "en", Appearance::light, "Productivity" }, PickerLook { "ko", Appearance::dark, "생산성" }),
    [](const auto& info) { return info.param.language; });

// The app of an account server on the loopback address.
class SmallPrintSignInDesktopTest : public SmallPrintDesktopTest {
protected:
    SmallPrintSignInDesktopTest()
    {
        Json info = parseJson(test::contentsOf(installation / "Info.json"));
        info["QuorvelServerURL"] = server.baseURL();
        test::writeFile(installation / "Info.json", info.dump());
    }

    // Starts the app and shows the sign-in sheet by the Account page's button of that title;
    // whether the sheet showed.
    bool openSheetBy(const std::string& button)
    {
        const std::string main = startApp({ { "CURL_CA_BUNDLE", server.certificateAuthorities().string() } });
        if (main.empty())
            return false;
        const std::string settings = openSettingsWith(desktop, main);
        if (settings.empty())
            return false;
        const QRect window = windowGeometry(desktop, settings);
        const auto account = elements([&](const auto& candidate) {
            return candidate.name == "Account" && candidate.frame.right() < window.left() + SettingsWindow::sidebarWidth;
        });
        if (account.empty())
            return false;
        click(account.front().frame.center().x(), account.front().frame.center().y());
        const auto opens = element("push button", button);
        return opens && untilSheet(settings, [&] { click(opens->frame.center().x(), opens->frame.center().y()); });
    }

    test::TemporaryDirectory serverFolder;
    test::FakeAccountServer server { serverFolder.path() };
};

// A reader follows the keyboard of the sign-in sheet as it goes: pressed by the keyboard, the
// sheet's Create Account link opens the sign-up page, whose e-mail field takes the keyboard
// straight from the link; the close button, which comes after the link, never takes it on the way.
TEST_F(SmallPrintSignInDesktopTest, TheKeyboardGoesFromALinkStraightToTheFieldOfThePageItOpens)
{
    ASSERT_TRUE(openSheetBy("Sign In")) << "Account ▸ Sign In showed no sheet";
    const auto focusedOn = [&](const std::string& role, const std::string& name) {
        return test::waitUntil(
            [&] {
                return !elements([&](const auto& candidate) {
                    return candidate.isFocused && candidate.role == role && candidate.name == name;
                }).empty();
            },
            10s);
    };
    ASSERT_TRUE(focusedOn("text", "E-mail")) << "the e-mail field did not take the keyboard";
    // Past the password field and the Forgot password? link.
    desktop.xdotool({ "key", "Tab", "Tab", "Tab" });
    ASSERT_TRUE(focusedOn("push button", "Create Account")) << "Tab did not reach the Create Account link";
    test::FocusFollower focus;
    focus.namesTaken({ app->pid() });
    desktop.xdotool({ "key", "space" });
    ASSERT_TRUE(element("password text", "Repeat password")) << "the link opened no sign-up page";
    ASSERT_TRUE(focusedOn("text", "E-mail")) << "the sign-up page's e-mail field did not take the keyboard";
    EXPECT_EQ(focus.namesTaken({ app->pid() }), std::vector<std::string> { "E-mail" }) << "a reader announced these on the way";
}

// The sign-in sheet's code page shows where the next digit goes by its cells alone: no caret of
// the hidden field that takes the typing shows beside them, also right after a digit is typed.
TEST_F(SmallPrintSignInDesktopTest, TheCodePageShowsNoCaretBesideItsCells)
{
    ASSERT_TRUE(openSheetBy("Create Account")) << "Account ▸ Create Account showed no sheet";
    // The e-mail field, the first of the sheet's, takes the keyboard.
    ASSERT_TRUE(test::waitUntil([&] { return !elements([](const auto& candidate) { return candidate.isFocused && candidate.role == "text"; }).empty(); }, 30s))
        << "no field took the keyboard";
    keep("sign-up");
    desktop.xdotool({ "type", "--delay", "10", "lee@example.com" });
    desktop.xdotool({ "key", "Tab" });
    desktop.xdotool({ "type", "--delay", "10", "password1" });
    desktop.xdotool({ "key", "Tab" });
    desktop.xdotool({ "type", "--delay", "10", "password1" });
    desktop.xdotool({ "key", "Return" });
    const auto code = element("", "E-mail code");
    ASSERT_TRUE(code) << "no code page";
    ASSERT_TRUE(test::waitUntil([&] { return server.lastCode("lee@example.com").has_value(); }, 30s));
    desktop.xdotool({ "type", "1" }); // a caret shows at once where the text changed
    // Left of the six cells, centred in the row.
    const QRect row = code->frame;
    const int cells = 6 * LoginCodeRow::cellWidth + 5 * LoginCodeRow::cellSpacing;
    const QRect beside(row.left(), row.top(), (row.width() - cells) / 2 - 2, row.height());
    for (int look = 0; look < 5; ++look) {
        const PixelImage shown = screen();
        const QColor background = colorAt(shown, beside.left(), beside.top());
        int ink = 0;
        for (int y = beside.top(); y <= beside.bottom(); ++y)
            for (int x = beside.left(); x <= beside.right(); ++x) {
                const QColor pixel = colorAt(shown, x, y);
                ink += std::abs(pixel.lightness() - background.lightness()) > 60;
            }
        if (look == 0)
            keep("sign-in-code");
        EXPECT_EQ(ink, 0) << "a caret beside the cells, look " << look;
    }
}

} // namespace
} // namespace quorvel

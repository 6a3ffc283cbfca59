// The tour of every surface of the two programs (tests/Quorvel/App/SurfaceTour.cpp): the staged
// app and its helper, copied under an identifier of the test's own, on an X display with a window
// manager, a session bus with its accessibility bus and folders of their own. Each check opens a
// surface as a user does, through menus, keys, buttons or the app's launch arguments, and looks at
// what a key, a click or typing does there, row by row.

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <QImage>
#include <QRect>

#include <gtest/gtest.h>

#include "AccountCore/AccountSession.hpp"
#include "AppSupport/AccountKeychain.hpp"
#include "AppSupport/AppChannel.hpp"
#include "AppSupport/OnboardingFlow.hpp"
#include "Foundation/Json.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Platform/Accessibility/AccessibilitySwitch.hpp"
#include "Platform/Secrets/SecretServiceStore.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "tests/Quorvel/App/AccessibleTexts.hpp"
#include "tests/Quorvel/App/InstalledAppFixture.hpp"
#include "tests/Quorvel/App/SurfaceTour.hpp"
#include "tests/support/FakeAccountServer.hpp"
#include "tests/support/FileProbes.hpp"
#include "tests/support/ScopedTimeZone.hpp"
#include "tests/support/SecretServiceSession.hpp"
#include "tests/support/TemporaryDirectory.hpp"
#include "tests/support/Subprocess.hpp"
#include "tests/support/TestInstallation.hpp"
#include "tests/support/TestPaths.hpp"
#include "tests/support/WaitUntil.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::KeyEffect;
using test::Surface;
using test::TourStart;
using test::TourStep;

// An identifier of the test's own: the app ends the helpers of other installations of its
// identifier, such as those of the tests that run the staged bundle.
std::string tourIdentifier()
{
    return "co.brenlow.quorvel.tourtest" + std::to_string(::getpid());
}

// The windows but one.
std::set<std::string> without(std::set<std::string> windows, const std::string& window)
{
    windows.erase(window);
    return windows;
}

// What a window looks like to the window manager's clients: mapped, minimised, or neither.
enum class MapState { shown, minimised, gone };

class SurfaceTourDesktopTest : public test::InstalledAppFixture, public testing::WithParamInterface<Surface> {
protected:
    SurfaceTourDesktopTest()
        : InstalledAppFixture(tourIdentifier())
    {
        addDay();
        // The helper itself in the stand-in's place, for its windows, its card and its tray menu.
        fs::remove(layout.helperProgram());
        test::TestInstallation::install(
            test::stagedBundle() / "helper" / "Quorvel Helper" / "bin" / "quorvel-helper", layout.helperProgram());
        UserDefaults(SettingsFolder::open(home / "config" / "quorvel", NotificationCenter::make()), tourIdentifier() + ".helper")
            .removeObject("helperScreenRecordingGranted");
        // A feed no server answers for, so that the app offers Check for Updates… and its window.
        layout.addInfo({ { "SUFeedURL", "https://127.0.0.1:9/feed.json" },
            { "SUPublicEDKey", "11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo=" } });
    }

    ~SurfaceTourDesktopTest() override
    {
        for (const auto& helper : helpers().here)
            ::kill(helper.pid, SIGTERM);
        EXPECT_TRUE(test::waitUntil([this] { return helpers().here.empty(); }, 60s)) << "the helper did not end";
    }

    // Today's three contexts, one after the other in the two and a half hours before now; the
    // latest in two sessions, with a note, the earliest in a project.
    void addDay()
    {
        const double now = Date::now().secondsSince1970();
        const double step = 50.0 * 60;
        for (std::int64_t id = 1; id <= 3; ++id) {
            const double start = now - step * static_cast<double>(4 - id);
            // Pinned, so that no automatic close puts them into the collapsed closed group.
            insertContext({ .id = id,
                .name = "Context " + std::to_string(id),
                .createdAt = start,
                .lastActivityAt = start + step * 0.7,
                .pinned = true });
            insertActivity(100 + id, id, start, start + step * 0.35, id == 3 ? std::optional<std::int64_t>(1) : std::nullopt);
            insertActivity(200 + id, id, start + step * 0.35, start + step * 0.7,
                id == 3 ? std::optional<std::int64_t>(2) : std::nullopt);
        }
        const auto at = [&](double seconds) { return std::to_string(static_cast<std::int64_t>(seconds)); };
        const double latest = now - step;
        value("INSERT INTO sessions (id, context_id, name, start_at, end_at) VALUES (1, 3, 'Drafting the plan', " + at(latest)
            + ", " + at(latest + step * 0.35) + "), (2, 3, 'Reviewing the plan', " + at(latest + step * 0.35) + ", "
            + at(latest + step * 0.7) + ")");
        // A note's time is kept in milliseconds.
        value("INSERT INTO context_notes (context_id, text, created_at) VALUES (3, 'A note on the plan', "
            + at(latest * 1000) + ")");
        value("INSERT INTO projects (id, name, color, icon, created_at) VALUES (1, 'Writing', 'blue', 'folder', " + at(latest)
            + ")");
        value("UPDATE contexts SET project_id = 1 WHERE id = 1");
        // The middle context's first activity was in an app of the desktop's, frame by frame.
        fs::create_directories(home / "data" / "applications");
        test::writeFile(home / "data" / "applications" / "org.gnome.TextEditor.desktop",
            "[Desktop Entry]\nType=Application\nName=Text Editor\nExec=true\n");
        value("INSERT INTO apps (id, bundle_id, name) VALUES (50, 'org.gnome.TextEditor', 'Text Editor')");
        const double middle = now - step * 2;
        for (int frame = 0; frame < 60; ++frame)
            insertFrame(middle + frame * 10.0, "/segments/2.mp4", 50, true);
        value("PRAGMA wal_checkpoint(TRUNCATE)"); // everything in the main file, which is copied
    }

    AppChannel::RunningApplications helpers() const
    {
        return AppChannel::runningApplications(
            tourIdentifier() + ".helper", fs::canonical(installation) / "helper" / "Quorvel Helper");
    }

    // Starts the app as the row says and waits for its first window, which is placed at the
    // screen's top left at 1400 × 900 when it is the main window. False when no window came.
    bool startApp()
    {
        const Surface& surface = GetParam();
        if (surface.start == TourStart::unreadableStore) {
            const fs::path store = home / "data" / "Quorvel" / "quorvel.sqlite";
            fs::create_directories(store.parent_path());
            test::writeFile(store, std::string(4096, 'x'));
        } else {
            if (surface.start == TourStart::recordingWithNudge) {
                // The earliest context is the current one, and unproductive: the card offers a snooze.
                value("UPDATE contexts SET productivity = 'unproductive' WHERE id = 1");
                insertJudgment(1, Date::now().secondsSince1970() - 60, 1, false);
            }
            copyStore();
        }
        const bool records = surface.start == TourStart::recording || surface.start == TourStart::recordingWithNudge;
        auto appSettings = settings();
        appSettings.set(OnboardingFlow::stateKey, std::string(surface.start == TourStart::firstRun ? "started" : "completed"));
        appSettings.set("recordingEnabled", SettingsValue(records));
        appSettings.set("contextNudgeWindowAlways", SettingsValue(surface.start == TourStart::recordingWithNudge));
        std::map<std::string, std::optional<std::string>> environment { { "TZ", zone } };
        if (surface.start == TourStart::accountServer || surface.start == TourStart::signedIn) {
            keyring.emplace(bus.address()); // where a sign-in keeps its session
            accountServer.emplace(accountServerFolder.path());
            accountServer->addAccount("kim@example.com", "password1");
            layout.addInfo({ { "QuorvelServerURL", accountServer->baseURL() } });
            environment["CURL_CA_BUNDLE"] = accountServer->certificateAuthorities().string();
            if (surface.start == TourStart::signedIn && !signIn())
                return false;
        }
        if (records) {
            // The tray's watcher, there before the helper comes to put its item in the tray.
            tray = std::make_unique<test::Subprocess>(test::Subprocess::Options {
                { "/usr/bin/python3", test::sourcePath("tests/support/sni-watcher/sni_watcher.py").string() },
                { { "DBUS_SESSION_BUS_ADDRESS", bus.address() } }, true, true });
            if (tray->readLine(30s) != "ready")
                return false;
        }
        if (surface.start == TourStart::withoutAccessibility && !makeAtspiAccessibilitySwitch(bus.address())->setEnabled(false))
            return false;
        launch(surface.arguments, environment);
        const std::string first = desktop.waitForWindow({ "--pid", std::to_string(app->pid()) });
        if (first.empty())
            return false;
        // The main window, not an alert of the app's name before it.
        test::waitUntil(
            [&] {
                for (const auto& window : shownWindows())
                    if (title(window) == "Quorvel" && desktop.geometry(window).width >= 800)
                        main = window;
                return !main.empty();
            },
            surface.start == TourStart::firstRun ? 0s : 30s);
        if (!main.empty()) {
            desktop.xdotool({ "windowsize", "--sync", main, "1400", "900" });
            desktop.xdotool({ "windowmove", "--sync", main, "0", "0" });
        }
        desktop.xdotool({ "mousemove", "1900", "1070" });
        if (surface.program == Surface::Program::helper
            && !test::waitUntil([this] { return !helpers().here.empty(); }, 60s))
            return false;
        return true;
    }

    // What a sign-in in the app leaves: the account's session and a sync key in the keyring, under
    // the items the app reads at its start. Whether both were written.
    bool signIn()
    {
        const AccountKeychain keychain { *Url::parse(accountServer->baseURL()), std::make_shared<SecretServiceStore>(),
            std::make_shared<UserDefaults>(
                SettingsFolder::open(home / "config" / "quorvel", NotificationCenter::make()), tourIdentifier() + ".helper"),
            tourIdentifier() };
        const AccountSession session { accountServer->issueToken("kim@example.com"), "kim@example.com" };
        return keychain.write(byteView(session.encoded()), keychain.sessionItem())
            && keychain.write(Bytes(32, 0x5A), keychain.syncKeyItem());
    }

    // The processes whose windows the tour looks at: the app and its helper.
    std::set<int> programs() const
    {
        std::set<int> pids { app->pid() };
        for (const auto& helper : helpers().here)
            pids.insert(helper.pid);
        return pids;
    }

    // The mapped windows of both programs.
    std::set<std::string> shownWindows() const
    {
        std::set<std::string> windows;
        for (const int pid : programs()) {
            test::Subprocess search({ { "/usr/bin/xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid) },
                desktop.environment(), false, true });
            std::istringstream lines(search.readToEnd(30s));
            search.wait(30s);
            for (std::string line; std::getline(lines, line);)
                if (!line.empty())
                    windows.insert(line);
        }
        return windows;
    }

    MapState mapState(const std::string& window) const
    {
        test::Subprocess property({ { "/usr/bin/xprop", "-id", window, "WM_STATE" }, desktop.environment(), false, true });
        const std::string text = property.readToEnd(30s);
        property.wait(30s);
        if (text.find("Iconic") != std::string::npos)
            return MapState::minimised;
        return text.find("Normal") != std::string::npos ? MapState::shown : MapState::gone;
    }

    std::string title(const std::string& window) const
    {
        test::Subprocess name({ { "/usr/bin/xdotool", "getwindowname", window }, desktop.environment(), false, true });
        std::string text = name.readToEnd(30s);
        name.wait(30s);
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        return text;
    }

    // What both programs show, for a failure's message: their windows with their titles, and the
    // named elements of the accessibility bus.
    std::string describe() const
    {
        std::string text = "windows:";
        for (const auto& window : shownWindows())
            text += " " + window + " \"" + title(window) + "\"";
        text += "; active " + desktop.activeWindow() + "; elements:";
        for (const auto& element : test::showingElements(programs()))
            if (!element.name.empty())
                text += " [" + element.role + " \"" + element.name + "\"" + (element.isFocused ? " focused" : "") + "]";
        return text;
    }

    // The showing elements of that accessible name with a place on the screen, in the order a
    // reader walks them: a menu bar's title first, then controls, then windows, panes and labels.
    std::vector<test::AccessibleElement> elements(const std::string& name) const
    {
        const auto rank = [](const std::string& role) {
            if (role == "menu item")
                return 0;
            return role == "frame" || role == "label" || role == "filler" || role == "panel" ? 2 : 1;
        };
        std::vector<test::AccessibleElement> found;
        for (auto& candidate : test::showingElements(programs()))
            if (candidate.name == name && !candidate.frame.isEmpty())
                found.push_back(std::move(candidate));
        std::ranges::stable_sort(found, {}, [&](const auto& element) { return rank(element.role); });
        return found;
    }

    // The first such element (or the last one, further down the window), once there is one.
    std::optional<test::AccessibleElement> element(
        const std::string& name, std::chrono::milliseconds timeout = 30s, bool last = false) const
    {
        std::optional<test::AccessibleElement> found;
        test::waitUntil(
            [&] {
                auto shown = elements(name);
                if (!shown.empty())
                    found = last ? shown.back() : shown.front();
                return found.has_value();
            },
            timeout);
        return found;
    }

    // The pointer there, then the button pressed and let go there, if one is named: a turn of the
    // wheel again where the last one was costs no more than the first.
    void pointAt(const QPoint& point, const char* button = nullptr) const
    {
        desktop.movePointer({ point.x(), point.y() });
        if (button)
            desktop.xdotool({ "click", button });
    }

    // The window the row's surface is once its steps have been taken; empty when it did not show.
    std::string open()
    {
        const Surface& surface = GetParam();
        std::set<std::string> before = shownWindows();
        if (!main.empty())
            desktop.xdotool({ "windowactivate", "--sync", main });
        for (std::size_t index = 0; index < surface.open.size(); ++index) {
            const TourStep& step = surface.open[index];
            const TourStep* next = index + 1 < surface.open.size() ? &surface.open[index + 1] : nullptr;
            before = shownWindows();
            const std::string active = desktop.activeWindow();
            const std::string activeTitle = active.empty() ? std::string() : title(active);
            const std::size_t named = next ? elements(next->what).size() : 0;
            // Where the step leads: the surface after the last; else the element the next step
            // needs (one more of them, for the last of its name), or, before keys, a window more
            // or another in front, or a page of its own in the one in front (its title changes). The step is taken again when that did not come: a press that
            // comes while the window is still busy may be lost.
            const auto arrived = [&] {
                if (!next)
                    return !opened(before).empty();
                switch (next->kind) {
                case TourStep::Kind::keys:
                case TourStep::Kind::monitorHotKey:
                case TourStep::Kind::trayItem:
                    return shownWindows() != before || desktop.activeWindow() != active
                        || (!active.empty() && title(active) != activeTitle);
                default:
                    const std::size_t now = elements(next->what).size();
                    return next->last ? now > named : now > 0;
                }
            };
            const bool taken = test::waitUntil(
                [&] {
                    // What the last step finds, after any turn of the wheel it takes first.
                    if (!next)
                        fieldsBefore = textFields();
                    if (!take(step))
                        return false;
                    return test::waitUntil(arrived, 5s);
                },
                90s);
            if (!taken) {
                ADD_FAILURE() << "the step to \"" << step.what << "\" led nowhere; " << describe();
                keepPicture();
                return {};
            }
        }
        std::string window;
        if (!test::waitUntil([&] { return !(window = opened(before)).empty(); }, 30s)) {
            ADD_FAILURE() << surface.name << " did not show; " << describe();
            keepPicture();
            return {};
        }
        keepPicture();
        return window;
    }

    // The screen as <row>.png in the folder TOUR_PICTURES names, if set, for a look by eye: once
    // the surface shows, or where the way to it ended.
    void keepPicture() const
    {
        if (const char* folder = std::getenv("TOUR_PICTURES"))
            settledPicture({ 0, 0, 1920, 1080 })
                .save(QString::fromStdString((fs::path(folder) / (GetParam().name + ".png")).string()));
    }

    // Takes one step; false when what it needs is not there.
    bool take(const TourStep& step) const
    {
        switch (step.kind) {
        case TourStep::Kind::keys: {
            std::vector<std::string> command { "key" };
            std::istringstream names(step.what);
            for (std::string name; names >> name;)
                command.push_back(name);
            desktop.xdotool(command);
            return true;
        }
        case TourStep::Kind::monitorHotKey:
            desktop.xdotool({ "key", "ctrl+alt+super+f" });
            return true;
        case TourStep::Kind::trayItem:
            return chooseTrayItem(step.what);
        case TourStep::Kind::click:
        case TourStep::Kind::rightClick:
        case TourStep::Kind::hover: {
            const auto target = element(step.what, 5s, step.last);
            if (!target)
                return false;
            // An element beyond the end of the window in front, down a scrolled page, is turned
            // into view with the wheel first, over the page next to it.
            if (const std::string front = desktop.activeWindow(); !front.empty()) {
                const QRect window = area(front);
                const QPoint middle = target->frame.center();
                if (!window.isEmpty() && (middle.y() < window.top() || middle.y() > window.bottom())) {
                    const bool below = middle.y() > window.bottom();
                    QPoint wheelAt { std::clamp(middle.x(), window.left() + 20, window.right() - 20),
                        below ? window.bottom() - 40 : window.top() + 80 };
                    // Not over a text control, which turns its own text: over the page's scroll bar.
                    if (std::ranges::any_of(test::showingElements(programs()),
                            [&](const auto& shown) { return shown.isEditable && shown.frame.contains(wheelAt); }))
                        wheelAt.setX(window.right() - 8);
                    pointAt(wheelAt, below ? "5" : "4");
                    return false;
                }
            }
            pointAt(target->frame.center(),
                step.kind == TourStep::Kind::click ? "1"
                    : step.kind == TourStep::Kind::rightClick ? "3"
                                                                : nullptr);
            return true;
        }
        }
        return false;
    }

    // Chooses the item of the helper's tray menu with that label, as the tray does on a click,
    // without waiting for what the item does (an alert it runs stays until it is answered); false
    // while the menu has no such item.
    bool chooseTrayItem(const std::string& label) const
    {
        if (!tray)
            return false;
        tray->writeLine("read");
        const auto line = tray->readLine(60s);
        if (!line)
            return false;
        const Json item = parseJson(*line);
        if (!item.value("registered", false))
            return false;
        for (const Json& child : item.at("menu").at("children"))
            if (child.at("properties").value("label", "") == label) {
                tray->writeLine("press " + std::to_string(child.at("id").get<std::int64_t>()));
                return tray->readLine(60s).has_value();
            }
        return false;
    }

    // The row's surface among what shows now, next to what showed before its last step; empty
    // while it is not there.
    std::string opened(const std::set<std::string>& before) const
    {
        const Surface& surface = GetParam();
        if (!surface.shows.empty() && elements(surface.shows).empty())
            return {};
        for (const auto& window : shownWindows()) {
            if (!surface.title.empty()) {
                if (title(window) == surface.title)
                    return window;
            } else if (surface.open.empty() ? window != main : !before.contains(window)) {
                return window;
            }
        }
        return {};
    }

    // A time, date or number field, which takes digits in place of the part a click selects.
    static bool isNumberField(const test::AccessibleElement& element) { return element.role == "spin button"; }

    // The controls that take typing: text controls, and time, date and number fields with the
    // text line inside them, which is theirs.
    static std::vector<test::AccessibleElement> typingControls(const std::vector<test::AccessibleElement>& shown)
    {
        std::vector<test::AccessibleElement> controls;
        for (const auto& element : shown)
            if (isNumberField(element)
                || (element.isEditable && std::ranges::none_of(shown, [&](const auto& field) {
                       return isNumberField(field) && field.frame.contains(element.frame);
                   })))
                controls.push_back(element);
        return controls;
    }

    // The showing elements of the programs. While a reader is followed, those beside the element it
    // was last told took the focus count too: a pop-up's, which is no child of its program on the bus.
    std::vector<test::AccessibleElement> shownElements() const
    {
        auto shown = test::showingElements(programs());
        if (!announced_)
            return shown;
        std::set<std::string> seen;
        for (const auto& element : shown)
            seen.insert(describe(element));
        for (auto& element : announced_->focusedSiblings(programs()))
            if (!seen.contains(describe(element)))
                shown.push_back(std::move(element));
        return shown;
    }

    // The showing controls that take typing, as role, name and frame.
    std::set<std::string> textFields() const
    {
        std::set<std::string> fields;
        for (const auto& element : typingControls(shownElements()))
            fields.insert(describe(element));
        return fields;
    }

    static std::string describe(const test::AccessibleElement& element)
    {
        std::ostringstream text;
        text << element.role << " \"" << element.name << "\" at " << element.frame.x() << "," << element.frame.y() << " "
             << element.frame.width() << "×" << element.frame.height();
        return text.str();
    }

    // The control with the keyboard, as a reader finds it by the focused elements: a text view's
    // inner pane reads as focused too, and a list's current item does also after the keyboard left
    // the list. The innermost named element is the control; without a name, the innermost element;
    // none but a list item: that item. Any other unnamed element that reads as focused is a pane
    // round the control, which a reader would announce as a control of its own without a name.
    // Of the named elements, one a reader was last told took the focus wins: a table's current cell
    // reads as focused too after the keyboard left the table.
    struct Focused {
        std::optional<test::AccessibleElement> control;
        std::string item; // the name of the list item that reads as focused
        std::vector<test::AccessibleElement> panesRound; // unnamed, round the control
    };
    Focused focusedNow() const
    {
        Focused focused;
        std::optional<test::AccessibleElement> named;
        std::optional<test::AccessibleElement> item;
        std::vector<test::AccessibleElement> unnamed;
        for (auto& element : shownElements()) {
            if (!element.isFocused)
                continue;
            if (element.role == "list item")
                item = element;
            else if (!element.name.empty()) {
                if (!named || named->name != announcedFocus_ || element.name == announcedFocus_)
                    named = element; // the walk goes down: a part comes after its pane
            } else
                unnamed.push_back(element);
        }
        if (!unnamed.empty())
            focused.control = unnamed.back();
        if (named)
            focused.control = std::move(named);
        if (focused.control)
            for (auto& pane : unnamed)
                if (pane.frame != focused.control->frame && pane.frame.contains(focused.control->frame))
                    focused.panesRound.push_back(std::move(pane));
        if (item)
            focused.item = item->name;
        if (!focused.control)
            focused.control = std::move(item);
        return focused;
    }

    // The table round the focused cell or row, as a reader announces it on coming to it: the
    // smallest table or tree that holds the focused element; none while no cell or row has the focus.
    std::optional<test::AccessibleElement> focusedTable() const
    {
        static const std::set<std::string> items { "table cell", "table row", "tree item" };
        static const std::set<std::string> tables { "table", "tree", "tree table" };
        const auto shown = shownElements();
        const auto cell = std::find_if(shown.begin(), shown.end(),
            [](const test::AccessibleElement& element) { return element.isFocused && items.contains(element.role); });
        if (cell == shown.end())
            return std::nullopt;
        std::optional<test::AccessibleElement> table;
        for (const auto& element : shown)
            if (tables.contains(element.role) && element.frame.contains(cell->frame)
                && (!table || table->frame.contains(element.frame)))
                table = element;
        return table;
    }

    // The element that has the keyboard focus; none while none has.
    std::optional<test::AccessibleElement> focusedAccessible() const { return focusedNow().control; }

    // What a reader says where the keyboard is: the name of the control that has it, or for an
    // unnamed list, of its current item.
    std::string readOutAtFocus() const
    {
        const Focused focused = focusedNow();
        if (!focused.control)
            return {};
        return focused.control->role == "list" && focused.control->name.empty() ? focused.item : focused.control->name;
    }

    // The element that has the keyboard focus, as role, name and frame; empty while none has.
    std::string focusedElement() const
    {
        const auto element = focusedAccessible();
        return element ? describe(*element) : std::string();
    }

    QImage picture(const QRect& area) const { return screen().copy(area); }

    // The area's picture once two looks in a row agree.
    QImage settledPicture(const QRect& area) const
    {
        QImage shown = picture(area);
        test::waitUntil(
            [&] {
                QImage next = picture(area);
                const bool same = next == shown;
                shown = std::move(next);
                return same;
            },
            10s);
        return shown;
    }

    // Presses a key with the surface's window in front, where the surface has the keyboard.
    void pressIn(const std::string& window, const std::string& key) const
    {
        test::waitUntil([&] { return desktop.activeWindow() == window || GetParam().kind == Surface::Kind::menu; }, 10s);
        desktop.xdotool({ "key", key });
    }

    // What both programs show, with each window's state, once a key pressed before has been taken
    // in: a walk of their elements goes through each program's event loop, which reads the key
    // first, and two looks at the windows in a row agree.
    std::map<std::string, MapState> settledWindows() const
    {
        const auto look = [this] {
            test::showingElements(programs());
            std::map<std::string, MapState> windows;
            for (const auto& window : shownWindows())
                windows[window] = mapState(window);
            return windows;
        };
        auto shown = look();
        test::waitUntil(
            [&] {
                auto next = look();
                const bool same = next == shown;
                shown = std::move(next);
                return same;
            },
            30s);
        return shown;
    }

    // Checks what a key does where the surface has the keyboard, against the row's fact.
    void checkKey(const std::string& key, KeyEffect expected)
    {
        if (!GetParam().takesKeyboard)
            GTEST_SKIP() << GetParam().name << " never has the keyboard";
        ASSERT_TRUE(startApp()) << "the app showed no window";
        const std::string window = open();
        ASSERT_FALSE(window.empty());
        const auto shown = shownWindows();
        pressIn(window, key);
        switch (expected) {
        case KeyEffect::closes:
            EXPECT_TRUE(test::waitUntil([&] { return shownWindows() == without(shown, window); }, 30s))
                << key << " did not close " << GetParam().name << " alone; " << describe();
            break;
        case KeyEffect::minimises:
            EXPECT_TRUE(test::waitUntil([&] { return mapState(window) == MapState::minimised; }, 30s))
                << key << " did not minimise " << GetParam().name << "; " << describe();
            break;
        case KeyEffect::nothing: {
            const auto after = settledWindows();
            std::set<std::string> windows;
            for (const auto& [each, state] : after) {
                windows.insert(each);
                EXPECT_NE(state, MapState::minimised) << key << " minimised \"" << title(each) << "\"";
            }
            EXPECT_EQ(windows, shown) << key << " changed what shows; " << describe();
            break;
        }
        }
    }

    const std::string zone = test::zoneAroundNoon(Date::now());
    test::TemporaryDirectory accountServerFolder;
    std::optional<test::FakeAccountServer> accountServer; // for a row that starts with one
    std::optional<test::SecretServiceSession> keyring; // beside the account server
    std::unique_ptr<test::Subprocess> tray; // the tray's watcher, for a row that records
    std::string main; // the main window, when one came at the start
    std::set<std::string> fieldsBefore; // the text controls that showed before the surface's last step
    mutable std::optional<test::FocusFollower> announced_; // what a reader is told of each move of the keyboard
    std::string announcedFocus_; // the name it was last told took the focus
};

// Ctrl+Q quits the app from wherever the keyboard is, and the app ends cleanly: a crash on the
// way out, or a sanitizer's report of one, ends it otherwise.
TEST_P(SurfaceTourDesktopTest, CtrlQEndsTheAppWithStatusZero)
{
    if (GetParam().program != Surface::Program::app)
        GTEST_SKIP() << "the helper has no quit key of its own: it quits from its tray menu";
    if (!GetParam().takesKeyboard)
        GTEST_SKIP() << GetParam().name << " never has the keyboard";
    ASSERT_TRUE(startApp()) << "the app showed no window";
    const std::string window = open();
    ASSERT_FALSE(window.empty());
    pressIn(window, "ctrl+q");
    const auto status = app->wait(60s);
    EXPECT_EQ(status, 0) << "Ctrl+Q over " << GetParam().name << (status ? " ended the app otherwise" : " left the app running")
                         << "; " << (status ? std::string() : describe());
}

// Each text control takes typing after a click anywhere in its box: at its corners, the middles
// of its edges and its middle, and the same of the box drawn round it, when it has one. A time,
// date or number field takes it in place of the part the click selects (the hour, the minutes,
// the half of the day, the whole of a number): the click leaves that part selected. Of a row of
// such fields by one name (a day's start, each day), the first stands for the others.
TEST_P(SurfaceTourDesktopTest, EveryTextControlTakesTypingAfterAClickAnywhereInIt)
{
    announced_.emplace(); // for the controls of a pop-up
    ASSERT_TRUE(startApp()) << "the app showed no window";
    const std::string window = open();
    ASSERT_FALSE(window.empty());
    // The surface's own text controls: those it brought, as far as they lie in its window (a long
    // one runs on below a scrolled page's end).
    const QRect surfaceArea = area(window);
    const auto shown = shownElements();
    std::vector<test::AccessibleElement> fields;
    std::set<std::pair<std::string, std::string>> numberFields;
    for (const auto& element : typingControls(shown))
        if (!fieldsBefore.contains(describe(element)) && surfaceArea.intersects(element.frame)
            && (!isNumberField(element) || numberFields.emplace(element.role, element.name).second))
            fields.push_back(element);
    // The box drawn round a text control, with its margins, its symbol or its button: the
    // smallest element round the control that reads out under the control's name (an unnamed
    // control's box cannot be told from the panes round it).
    const auto boxOf = [&](const test::AccessibleElement& field) {
        std::optional<QRect> box;
        for (const auto& element : shown)
            if (!field.name.empty() && !element.isEditable && element.name == field.name && element.frame != field.frame
                && element.frame.contains(field.frame)
                && (!box || element.frame.width() * element.frame.height() < box->width() * box->height()))
                box = element.frame;
        return box;
    };
    // The field as it is now, where it was; none while it is not there.
    const auto now = [&](const test::AccessibleElement& field) -> std::optional<test::AccessibleElement> {
        for (auto& element : shownElements())
            if (element.role == field.role && element.name == field.name && element.frame == field.frame)
                return element;
        return std::nullopt;
    };
    const auto holdsTyping = [&](const test::AccessibleElement& field) {
        for (const auto& element : shownElements())
            if (element.isEditable && element.role == field.role && element.name == field.name
                && element.typed.find("zq") != std::string::npos)
                return true;
        return false;
    };
    // Types into the field where the click left the keyboard; whether the field took it.
    const auto typeInto = [&](const test::AccessibleElement& field) {
        if (isNumberField(field)) {
            // The part under the click is selected, so that what is typed takes its place.
            return test::waitUntil(
                [&] {
                    const auto shown = now(field);
                    return shown && !shown->selected.empty();
                },
                3s);
        }
        // A password field reads out no text: its caret moves on by what was typed.
        const bool hidden = field.role == "password text";
        const auto caret = [&] {
            const auto shown = now(field);
            return shown ? shown->caret : -1;
        };
        const int caretBefore = hidden ? caret() : -1;
        desktop.xdotool({ "type", "--delay", "10", "zq" });
        if (!test::waitUntil([&] { return hidden ? caret() == caretBefore + 2 : holdsTyping(field); }, 5s))
            return false;
        desktop.xdotool({ "key", "BackSpace", "BackSpace" });
        test::waitUntil([&] { return hidden ? caret() == caretBefore : !holdsTyping(field); }, 10s);
        return true;
    };
    const auto clickAroundAndType = [&](const test::AccessibleElement& field, const QRect& frame, const char* whose) {
        const QRect box = frame.intersected(surfaceArea).adjusted(2, 2, -2, -2);
        const std::pair<const char*, QPoint> points[] = { { "top left corner", box.topLeft() },
            { "top right corner", box.topRight() }, { "bottom left corner", box.bottomLeft() },
            { "bottom right corner", box.bottomRight() }, { "top margin", { box.center().x(), box.top() } },
            { "bottom margin", { box.center().x(), box.bottom() } }, { "left margin", { box.left(), box.center().y() } },
            { "right margin", { box.right(), box.center().y() } }, { "middle", box.center() } };
        for (const auto& [where, point] : points) {
            pointAt(point, "1");
            EXPECT_TRUE(typeInto(field)) << field.role << " \"" << field.name << "\" took no typing after a click at "
                                         << whose << " " << where << " (" << point.x() << "," << point.y() << ")";
        }
    };
    int boxes = 0;
    for (const auto& field : fields) {
        // A screen reader reads out what the control is for.
        EXPECT_FALSE(field.name.empty()) << describe(field) << " reads out no name";
        clickAroundAndType(field, field.frame, "its");
        if (const auto box = boxOf(field)) {
            clickAroundAndType(field, *box, "its box's");
            ++boxes;
        }
    }
    RecordProperty("textControls", static_cast<int>(fields.size()));
    RecordProperty("fieldBoxes", boxes);
}

// Escape closes what it closes there (a sheet, an alert, a popover, a menu, the context monitor)
// and nothing else.
TEST_P(SurfaceTourDesktopTest, EscapeClosesWhatItClosesAndNothingElse)
{
    checkKey("Escape", GetParam().escape);
}

// Ctrl+W closes a window that may be closed, as its close button does, and nothing else.
TEST_P(SurfaceTourDesktopTest, CtrlWClosesOnlyAWindowThatMayBeClosed)
{
    checkKey("ctrl+w", GetParam().ctrlW);
}

// Ctrl+M minimises a window that may be minimised, and nothing else.
TEST_P(SurfaceTourDesktopTest, CtrlMMinimisesOnlyAWindowThatMayBeMinimised)
{
    checkKey("ctrl+m", GetParam().ctrlM);
}

// Every stop of the Tab key shows its mark: the keyboard focus moves, and the surface's picture
// changes with it. A reader says what each stop is.
TEST_P(SurfaceTourDesktopTest, EveryTabStopShowsItsMark)
{
    if (GetParam().kind == Surface::Kind::menu)
        GTEST_SKIP() << "a menu's items are walked with the arrows, not Tab";
    if (!GetParam().takesKeyboard)
        GTEST_SKIP() << GetParam().name << " never has the keyboard";
    announced_.emplace(); // from the start: a pop-up's controls are found through it
    ASSERT_TRUE(startApp()) << "the app showed no window";
    const std::string window = open();
    ASSERT_FALSE(window.empty());
    test::waitUntil([&] { return desktop.activeWindow() == window; }, 10s);
    const QRect surfaceArea = area(window);
    std::set<std::string> visited;
    test::FocusFollower& announced = *announced_;
    std::string focused = focusedElement();
    const auto expectTableNamed = [&] {
        if (const auto table = focusedTable())
            EXPECT_NE(table->name, "") << "the table round " << focused << " reads out no name";
    };
    expectTableNamed(); // where the keyboard is when it opens
    for (int stop = 0; stop < 40; ++stop) {
        const QImage shown = settledPicture(surfaceArea);
        announced.namesTaken(programs()); // what came before this Tab
        desktop.xdotool({ "key", "Tab" });
        std::vector<std::string> heard;
        std::optional<test::AccessibleElement> element;
        std::string next;
        if (!test::waitUntil(
                [&] {
                    for (std::string& name : announced.namesTaken(programs()))
                        heard.push_back(std::move(name));
                    announcedFocus_ = heard.empty() ? std::string() : heard.back();
                    element = focusedAccessible();
                    next = element ? describe(*element) : std::string();
                    return next != focused && !next.empty();
                },
                5s)) {
            // The keyboard stays where it is, a surface of one stop or none, unless it went where
            // the window's elements do not show it.
            const std::string name = element ? element->name : std::string();
            for (const std::string& taken : heard)
                EXPECT_EQ(taken, name) << "Tab gave the keyboard to \"" << taken
                                       << "\", which the window does not show as focused: it still shows " << focused;
            break;
        }
        focused = next;
        if (!visited.insert(focused).second)
            break; // round once
        EXPECT_NE(readOutAtFocus(), "") << "the Tab stop " << focused << " reads out no name";
        expectTableNamed();
        for (const auto& pane : focusedNow().panesRound)
            ADD_FAILURE() << "round the Tab stop " << focused << ", " << describe(pane) << " reads as focused";
        if (element->isEditable) {
            // A text control's mark is its caret, which blinks: one look within a blink shows it.
            const QRect frame = element->frame.intersected(surfaceArea);
            const QImage before = shown.copy(frame.translated(-surfaceArea.topLeft()));
            EXPECT_TRUE(test::waitUntil([&] { return picture(frame) != before; }, 3s))
                << "the Tab stop " << focused << " shows no caret";
        } else {
            EXPECT_TRUE(settledPicture(surfaceArea) != shown) << "the Tab stop " << focused << " shows no mark";
        }
    }
    RecordProperty("tabStops", static_cast<int>(visited.size()));
}

INSTANTIATE_TEST_SUITE_P(Surfaces, SurfaceTourDesktopTest, testing::ValuesIn(test::tourSurfaces()),
    [](const testing::TestParamInfo<Surface>& info) { return info.param.name; });

} // namespace
} // namespace quorvel

// The tray item as a desktop's tray host sees it: a StatusNotifierWatcher of the test's own on a
// private bus reads the item's picture, tooltip and menu over D-Bus (StatusNotifierItem and
// com.canonical.dbusmenu), and clicks menu entries, while the item runs on an X display of its own.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <QApplication>
#include <QColor>
#include <QImage>

#include "ContextCore/Text/LocalizedString.hpp"
#include "Foundation/Json.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Foundation/VirtualClock.hpp"
#include "Platform/Desktop/StatusNotifierHost.hpp"
#include "QuorvelHelper/Views/ContextStatusItem.hpp"
#include "SharedUI/Contexts/OpenContextWatcher.hpp"
#include "SharedUI/Language/QtLanguage.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"
#include "tests/ContextStorage/StoreFixture.hpp"
#include "tests/support/PrivateBus.hpp"
#include "tests/support/ScopedEnvironment.hpp"
#include "tests/support/Subprocess.hpp"
#include "tests/support/XvfbDesktop.hpp"
#include "tests/support/TestPaths.hpp"

namespace quorvel {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// The X display, the private bus with the tray's watcher on it, and the application.
class TrayEnvironment : public ::testing::Environment {
public:
    static inline TrayEnvironment* current = nullptr;

    void SetUp() override
    {
        desktop_ = std::make_unique<test::XvfbDesktop>(test::XvfbDesktop::Options { .windowManager = false });
        bus_ = std::make_unique<test::PrivateBus>();
        watcher_ = std::make_unique<test::Subprocess>(test::Subprocess::Options {
            { "/usr/bin/python3", test::sourcePath("tests/support/sni-watcher/sni_watcher.py").string() },
            { { "DBUS_SESSION_BUS_ADDRESS", bus_->address() } }, true, true });
        ASSERT_EQ(watcher_->readLine(), "ready");
        setenv("DISPLAY", desktop_->display().c_str(), 1);
        setenv("DBUS_SESSION_BUS_ADDRESS", bus_->address().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        for (const char* name : { "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "QT_QPA_PLATFORMTHEME" })
            unsetenv(name);
        application_ = std::make_unique<QApplication>(argc_, argv_);
        QtTheme::apply(Appearance::light);
        setLocalizedStringTablesFolder(test::sourceDirectory() / "share");
        SymbolIcons::setFolder(test::sourcePath("share/icons"));
        current = this;
    }

    void TearDown() override
    {
        application_.reset();
        watcher_.reset();
        bus_.reset();
        desktop_.reset();
    }

    // One line of the watcher's answer to `command`, while the application keeps answering it.
    Json ask(const std::string& command)
    {
        watcher_->writeLine(command);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            QApplication::processEvents();
            if (const auto line = watcher_->readLine(std::chrono::milliseconds(10)))
                return parseJson(*line);
        }
        ADD_FAILURE() << "The tray's watcher did not answer " << command;
        return Json::object();
    }

private:
    std::unique_ptr<test::XvfbDesktop> desktop_;
    std::unique_ptr<test::PrivateBus> bus_;
    std::unique_ptr<test::Subprocess> watcher_;
    std::unique_ptr<QApplication> application_;
    int argc_ = 1;
    char name_[32] = "QuorvelHelperViewsTests";
    char* argv_[2] = { name_, nullptr };
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new TrayEnvironment);

// Runs the application's events until the condition holds, for at most ten seconds.
bool processUntil(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        MainExecutor::defaultContext().restart();
        MainExecutor::defaultContext().poll();
    }
    return true;
}

std::vector<std::string> labels(const Json& node)
{
    std::vector<std::string> result;
    for (const Json& child : node.at("children")) {
        const Json& properties = child.at("properties");
        if (properties.value("type", "") == "separator")
            result.push_back("---");
        else
            result.push_back(properties.value("label", ""));
    }
    return result;
}

// A dbusmenu label as the host shows it: "_" marks the access key, "__" is a literal "_".
std::string shown(const std::string& label)
{
    std::string text;
    for (std::size_t index = 0; index < label.size(); ++index) {
        if (label[index] == '_' && index + 1 < label.size())
            ++index;
        text += label[index];
    }
    return text;
}

bool enabled(const Json& node)
{
    return node.at("properties").value("enabled", true);
}

// The share of the icon's pixels near a colour, in its left or right half or all of it.
struct Pixels {
    QImage image;

    static Pixels of(const Json& icon)
    {
        const int width = icon.at("width");
        const int height = icon.at("height");
        const std::string hex = icon.at("argb");
        QImage image(width, height, QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 8;
                image.setPixel(x, y, static_cast<QRgb>(std::stoul(hex.substr(at, 8), nullptr, 16)));
            }
        return { image };
    }

    // Pixels that can be seen at all.
    int visible(double fromX = 0, double toX = 1) const
    {
        int found = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = static_cast<int>(fromX * image.width()); x < static_cast<int>(toX * image.width()); ++x)
                found += qAlpha(image.pixel(x, y)) > 40 ? 1 : 0;
        return found;
    }

    // Pixels within 40 of the colour on each channel, opaque enough to be seen.
    int count(const QColor& color, double fromX = 0, double toX = 1) const
    {
        int found = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = static_cast<int>(fromX * image.width()); x < static_cast<int>(toX * image.width()); ++x) {
                const QColor pixel = QColor::fromRgba(image.pixel(x, y));
                if (pixel.alpha() > 200 && std::abs(pixel.red() - color.red()) < 40
                    && std::abs(pixel.green() - color.green()) < 40 && std::abs(pixel.blue() - color.blue()) < 40)
                    ++found;
            }
        return found;
    }
};

const QColor yellow(255, 204, 0);
const QColor red(255, 59, 48);

class ContextStatusItemTest : public test::StoreFixture {
protected:
    ContextStatusItemTest()
    {
        now = Date(1'700'049'600);
        clock = std::make_shared<VirtualClock>(now);
        settings->set(ContextStatusItem::recordingEnabledKey, true);
        watcher = OpenContextWatcher::make(
            { store, center, settings, clock, [] { return AppCalendar("en_US", "UTC"); }, {} }, MainExecutor::get());
    }

    void open(std::int64_t id, const std::string& name, std::string productivity = "productive", double minutesAgo = 1)
    {
        insertContext({ .id = id, .productivity = std::move(productivity), .name = name,
            .lastActivityAt = now.secondsSince1970() - minutesAgo * 60 });
    }
    void loadWatcher()
    {
        watcher->requestRefresh();
        ASSERT_TRUE(processUntil([this] { return !watcher->isReloading(); }));
    }
    std::unique_ptr<ContextStatusItem> makeItem()
    {
        ContextStatusItem::Sources sources { watcher, nullptr, settings, center, clock,
            [this] { return language; }, [] { return AppCalendar("en_US", "UTC"); },
            [this] { return flow; }, [this] { return stop; }, [this] { return problems; },
            [this] { return onboarded; }, [] {
                DBusQuery bus(DBusQuery::Bus::session, 5);
                return StatusNotifierHost::isRegistered(bus);
            },
            "Quorvel" };
        ContextStatusItem::Actions actions;
        actions.openMainApp = [this] { calls.push_back("openMainApp"); };
        actions.showContextMonitor = [this] { calls.push_back("showContextMonitor"); };
        actions.quitAll = [this] { calls.push_back("quitAll"); };
        actions.returnToContext = [this](const WorkEnvironment&) {
            calls.push_back("returnToContext");
            return true;
        };
        actions.pauseRecording = [this](const RecordingPause::Option& option) {
            calls.push_back("pause " + std::to_string(option.count));
        };
        actions.resumeRecording = [] { return true; };
        actions.setFlowMode = [this](bool on) {
            calls.push_back(on ? "flowOn" : "flowOff");
            return true;
        };
        actions.track = [this](UsageEvent event) { tracked.push_back(std::string(event.name())); };
        auto item = std::make_unique<ContextStatusItem>(std::move(sources), std::move(actions));
        item->start();
        return item;
    }
    Json read() { return TrayEnvironment::current->ask("read"); }
    // Reads until the item's tooltip says `label`.
    Json readShowing(const std::string& label)
    {
        Json tray;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        do {
            tray = read();
            if (tray.value("registered", false) && tray.at("tooltip").dump().find(label) != std::string::npos)
                return tray;
        } while (std::chrono::steady_clock::now() < deadline);
        ADD_FAILURE() << "The tray never said " << label << ": " << tray.dump();
        return tray;
    }

    std::shared_ptr<VirtualClock> clock;
    std::shared_ptr<OpenContextWatcher> watcher;
    AppLanguage::Resolved language = AppLanguage::Resolved::english;
    FlowState flow { FlowState::Phase::on };
    std::optional<RecordingStop> stop;
    std::vector<std::string> problems;
    bool onboarded = false;
    std::vector<std::string> calls;
    std::vector<std::string> tracked;
};

TEST_F(ContextStatusItemTest, ThePictureShowsTheBadgeAndDotOverBudgetAndThePlainCountWithin)
{
    settings->set("contextProductiveBudget", 1);
    open(1, "Report");
    open(2, "Review", "productive", 2);
    open(3, "News", "unproductive", 3);
    insertJudgment(1, now.secondsSince1970() - 10, 3);
    loadWatcher();
    const auto item = makeItem();

    // Two productive contexts over a budget of one, the current one unproductive.
    Json tray = readShowing("Open productive contexts: 2");
    ASSERT_TRUE(tray.at("icon").is_object());
    Pixels pixels = Pixels::of(tray.at("icon"));
    EXPECT_GT(pixels.count(yellow, 0.5, 1), 20); // the badge follows the mark
    EXPECT_EQ(pixels.count(yellow, 0, 0.4), 0);
    EXPECT_GT(pixels.count(red, 0.5, 1), 4); // the dot on the badge
    EXPECT_GT(pixels.count(QtTheme::color(ColorToken::label), 0, 0.45), 10); // the mark's heads
    EXPECT_THAT(tray.at("tooltip").dump(), HasSubstr("Over budget"));

    // Within budget and on a productive context: a plain count, no badge, no dot.
    settings->set("contextProductiveBudget", 5);
    db->execute("UPDATE contexts SET productivity = 'productive' WHERE id = 3");
    loadWatcher();
    tray = readShowing("Open productive contexts: 3");
    pixels = Pixels::of(tray.at("icon"));
    EXPECT_EQ(pixels.count(yellow), 0);
    EXPECT_EQ(pixels.count(red), 0);
    EXPECT_GT(pixels.count(QtTheme::color(ColorToken::label), 0.5, 1), 4); // the digit

    // Paused: the pause symbol beside the mark, dimmed.
    stop = RecordingStop::paused(RecordingPause::indefiniteDate);
    item->update();
    tray = readShowing(localizedString("menuBarPaused", AppLanguage::Resolved::english));
    pixels = Pixels::of(tray.at("icon"));
    EXPECT_GT(pixels.visible(0.6, 1), 20); // the symbol after the mark
    EXPECT_EQ(pixels.count(QtTheme::color(ColorToken::label)), 0); // nothing at full strength
}

TEST_F(ContextStatusItemTest, TheMenuListsItsEntriesInOrderWithTheirEnabledStates)
{
    problems = { "Local: offline" };
    open(1, "R&D notes", "productive", 10);
    open(2, "inbox_zero & A&B", "productive", 1);
    open(3, "Videos", "unproductive", 5);
    loadWatcher();
    const auto item = makeItem();

    const Json tray = readShowing("A model needs attention");
    const Json& menu = tray.at("menu");
    const auto entries = labels(menu);
    ASSERT_EQ(entries.size(), 13u) << menu.dump();
    EXPECT_EQ(entries[0], "Local: offline");
    EXPECT_EQ(entries[1], "---");
    // Names keep their "&" and "_", which dbusmenu and Qt would otherwise take for access keys.
    EXPECT_THAT(shown(entries[2]), HasSubstr("inbox_zero & A&B"));
    EXPECT_THAT(shown(entries[3]), HasSubstr("R&D notes"));
    EXPECT_THAT(entries[3], HasSubstr("10 min ago"));
    EXPECT_EQ(entries[4], "---");
    EXPECT_EQ(entries[5], "Unproductive 1");
    EXPECT_EQ(entries[6], "---");
    EXPECT_EQ(entries[7], "Turn Off Flow Mode");
    EXPECT_EQ(entries[8], "Pause Recording");
    EXPECT_EQ(entries[9], "---");
    EXPECT_EQ(entries[10], "Open Quorvel");
    EXPECT_EQ(entries[11], "Context Monitor");
    EXPECT_EQ(entries[12], "Quit");
    const Json& children = menu.at("children");
    EXPECT_EQ(children[5].at("properties").value("children-display", ""), "submenu");
    EXPECT_THAT(labels(children[5]), ElementsAre(testing::HasSubstr("Videos")));
    EXPECT_TRUE(enabled(children[0]));
    EXPECT_FALSE(enabled(children[11])); // the monitor waits for the onboarding
    EXPECT_EQ(labels(children[8]).size(), 12u); // the pause lengths in four groups
}

TEST_F(ContextStatusItemTest, TheStatusLinesWriteTimesAsTheAppDoesAndThePauseLengthsTheirUnits)
{
    // A user in the United States: times on twelve hours, as the flow settings page writes them.
    const test::ScopedEnvironment region(std::map<std::string, std::string> { { "LC_ALL", "en_US.UTF-8" } });
    flow.endsAt = now.adding(6 * 3600.0); // 18:00 UTC, in the item's calendar
    const auto item = makeItem();
    const Json tray = readShowing("");
    const Json& menu = tray.at("menu");
    const auto entries = labels(menu);
    ASSERT_GE(entries.size(), 3u) << menu.dump();
    EXPECT_EQ(entries[0], "Flow on until 6:00\u202FPM");
    EXPECT_THAT(labels(menu.at("children")[2]), testing::Contains("For 1 day"));
}

TEST_F(ContextStatusItemTest, MenuClicksReachTheApplicationAndAreCounted)
{
    loadWatcher();
    settings->set(ContextStatusItem::skipsQuitConfirmationKey, true);
    const auto item = makeItem();
    const Json tray = readShowing("Open productive contexts: 0");
    const Json& children = tray.at("menu").at("children");
    const auto find = [&](const Json& node, const std::string& label) {
        for (const Json& child : node.at("children"))
            if (child.at("properties").value("label", "") == label)
                return child.at("id").get<int>();
        ADD_FAILURE() << "no entry " << label;
        return 0;
    };
    const Json* pause = nullptr;
    for (const Json& child : children)
        if (child.at("properties").value("label", "") == "Pause Recording")
            pause = &child;
    ASSERT_NE(pause, nullptr);

    const int ids[] = { find(*pause, "For 5 min"), find(tray.at("menu"), "Turn Off Flow Mode"),
        find(tray.at("menu"), "Open Quorvel"), find(tray.at("menu"), "Quit") };
    for (std::size_t index = 0; index < std::size(ids); ++index) {
        TrayEnvironment::current->ask("open " + std::to_string(ids[index]));
        ASSERT_TRUE(processUntil([&] { return calls.size() == index + 1; }));
    }
    EXPECT_THAT(calls, ElementsAre("pause 5", "flowOff", "openMainApp", "quitAll"));
    EXPECT_THAT(tracked, ElementsAre("recording_paused", "flow_mode_turned_off", "button_clicked", "button_clicked"));
}

TEST_F(ContextStatusItemTest, ALanguageChangeRedrawsTheTooltipAndTheMenuTheHostKeeps)
{
    open(1, "Report");
    loadWatcher();
    const auto item = makeItem();
    using Resolved = AppLanguage::Resolved;
    const auto tooltip = [](Resolved language) {
        return localizedString(LocalizedStringResource("menuBarProductiveCount", { std::int64_t { 1 } }), language);
    };
    const auto commands = [](Resolved language) {
        std::vector<std::string> texts;
        for (const char* key : { "flowModeTurnOff", "recordingPauseMenu", "contextMonitorTitle", "statusMenuQuit" })
            texts.push_back(localizedString(key, language));
        return texts;
    };
    ASSERT_NE(tooltip(Resolved::english), tooltip(Resolved::korean));

    // Without a new reading of the menu by the host, as the program does on a change of the shared settings.
    for (const Resolved shown : { Resolved::english, Resolved::korean, Resolved::english }) {
        language = shown;
        QtLanguage::apply(shown);
        const Json tray = readShowing(tooltip(shown));
        const auto entries = labels(tray.at("menu"));
        for (const auto& command : commands(shown))
            EXPECT_THAT(entries, testing::Contains(command)) << tray.at("menu").dump();
        const Resolved other = shown == Resolved::english ? Resolved::korean : Resolved::english;
        for (const auto& command : commands(other))
            EXPECT_THAT(entries, testing::Not(testing::Contains(command)));
        EXPECT_THAT(tray.at("tooltip").dump(), testing::Not(HasSubstr(tooltip(other))));
    }
}

TEST_F(ContextStatusItemTest, TheItemComesAndGoesWithTheRecordingSetting)
{
    settings->set(ContextStatusItem::recordingEnabledKey, false);
    loadWatcher();
    const auto item = makeItem();
    EXPECT_EQ(item->trayIcon(), nullptr);
    settings->set(ContextStatusItem::recordingEnabledKey, true);
    EXPECT_TRUE(processUntil([&] { return item->trayIcon() != nullptr; }));
    settings->set(ContextStatusItem::visibleKey, false);
    EXPECT_TRUE(processUntil([&] { return item->trayIcon() == nullptr; }));
}

} // namespace
} // namespace quorvel

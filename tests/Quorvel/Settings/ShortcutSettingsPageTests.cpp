// The shortcuts page and its recorder over real settings files, the live shortcut table and a
// relay on the session bus whose commands a second connection counts; the page drawn offscreen.

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <boost/asio/io_context.hpp>

#include "AppSupport/Relay/ProcessRelay.hpp"
#include "ContextCore/Text/LocalizedString.hpp"
#include "ContextStorage/ContextSettings.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Foundation/VirtualClock.hpp"
#include "Platform/DBus/DBusConnection.hpp"
#include "Platform/DBus/DBusRelayBus.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "Quorvel/Settings/ShortcutKeyFilter.hpp"
#include "Quorvel/Settings/ShortcutSettingsPage.hpp"
#include "Quorvel/Settings/ShortcutSettingsWidget.hpp"
#include "SharedUI/Shortcuts/ShortcutKeys.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Shortcuts/ShortcutStore.hpp"
#include "tests/SharedUI/PixelProbe.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"
#include "tests/support/Coroutines.hpp"

namespace quorvel {
namespace {

using test::runReady;
using test::runUntilDone;

using Action = ShortcutAction;
using Modifiers = GlobalShortcut::Modifiers;
using KeyPress = ShortcutRecording::KeyPress;

constexpr std::int64_t command = Modifiers::command;
constexpr std::int64_t shift = Modifiers::shift;

// The app's key monitor as the recording sees it: the handler it was given while installed.
struct MonitorDouble {
    struct Token final : ShortcutRecording::Monitor {
        explicit Token(MonitorDouble& owner)
            : owner(owner)
        {
        }
        ~Token() override { owner.handler = nullptr; }
        MonitorDouble& owner;
    };

    ShortcutRecording::MonitorInstaller installer()
    {
        return [this](std::function<void(const KeyPress&)> given) {
            ++installs;
            handler = std::move(given);
            return std::make_unique<Token>(*this);
        };
    }

    int installs = 0;
    std::function<void(const KeyPress&)> handler;
};

class ShortcutSettingsPageTest : public testing::Test {
protected:
    ShortcutSettingsPageTest()
        : channel("co.brenlow.quorvel.relay./test-" + std::to_string(::getpid()) + "/Shortcuts")
    {
        relay = ProcessRelay::make(channel,
            { std::make_shared<DBusRelayBus>(DBusConnection::open(DBusConnection::Bus::session, context.get_executor()),
                  [](const RelayPeer&) { return true; }),
                settings.center, std::make_shared<VirtualClock>(), context.get_executor(), ::getpid() });
        hearing = std::make_unique<DBusRelayBus>(
            DBusConnection::open(DBusConnection::Bus::session, context.get_executor()), [](const RelayPeer&) { return true; });
        listener = hearing->listen(
            channel, context.get_executor(), [this](RelayBus::Fields fields) { heardCommands.push_back(fields.at("command")); });
        runUntilDone(context, hearing->flush());
    }

    ~ShortcutSettingsPageTest() override { listener.reset(); }

    std::unique_ptr<ShortcutSettingsPage> makePage(
        ShortcutRecording::MonitorInstaller installer = nullptr, AppLanguage::Resolved language = AppLanguage::Resolved::english)
    {
        return std::make_unique<ShortcutSettingsPage>(ShortcutSettingsPage::Sources {
            { settings.app, &store, relay, installer ? std::move(installer) : monitor.installer() }, settings.center,
            [this](UsageEvent::Control control) { clicks.push_back(control); }, [language] { return language; } });
    }

    // Every command the helper's side has heard so far.
    std::vector<std::string> heard()
    {
        runReady(context);
        runUntilDone(context, relay->flush());
        runUntilDone(context, hearing->flush());
        runReady(context);
        return heardCommands;
    }

    void press(std::uint32_t keyCode, std::int64_t modifiers = 0) { monitor.handler(KeyPress { keyCode, { modifiers } }); }

    std::optional<std::string> stored(Action action) const
    {
        return ContextSettings::storedShortcutText(action, *settings.app);
    }

    boost::asio::io_context& context = MainExecutor::defaultContext();
    test::SettingsFixture settings;
    ShortcutStore store { { settings.app, settings.center } };
    std::string channel;
    std::shared_ptr<ProcessRelay> relay;
    std::unique_ptr<DBusRelayBus> hearing;
    std::unique_ptr<RelayListener> listener;
    std::vector<std::string> heardCommands;
    MonitorDouble monitor;
    std::vector<UsageEvent::Control> clicks;
};

TEST_F(ShortcutSettingsPageTest, JudgesEachRecordedCombination)
{
    struct Case {
        const char* name;
        Action action;
        std::vector<KeyPress> presses;
        std::optional<std::string> stored; // the action's text afterwards
        bool recording; // still recording afterwards
        std::optional<std::string> notice;
        std::string buttonTitle; // when no longer recording
    };
    const auto keys = [](std::uint32_t code, std::int64_t modifiers = 0) { return KeyPress { code, { modifiers } }; };
    const std::vector<Case> cases {
        { "shift A", Action::today, { keys(0, shift) }, std::nullopt, true, std::nullopt, "" },
        { "command Q", Action::today, { keys(12, command) }, std::nullopt, true, "Reserved by the system", "" },
        { "another view action's", Action::timeline, { keys(17, command) }, std::nullopt, true, "Used by “Go to Today”", "" },
        { "the monitor's hot key", Action::today, { keys(3, 11) }, std::nullopt, true,
            "Used by “Open/Close Context Monitor”", "" },
        { "another monitor window action's", Action::monitorPin, { keys(45, command) }, std::nullopt, true,
            "Used by “New Context”", "" },
        { "a main window action's in the monitor window", Action::monitorPin, { keys(17, command) }, "17,8", false,
            std::nullopt, "Ctrl+T" },
        { "the own one", Action::today, { keys(17, command) }, "17,8", false, std::nullopt, "Ctrl+T" },
        { "a function key with a modifier", Action::flowMode, { keys(96, command) }, "96,8", false, std::nullopt, "Ctrl+F5" },
        { "backspace", Action::rename, { keys(51) }, "", false, std::nullopt, "None" },
        { "forward delete", Action::rename, { keys(117) }, "", false, std::nullopt, "None" },
        { "escape", Action::rename, { keys(12, command), keys(53) }, std::nullopt, false, std::nullopt, "Ctrl+R" },
        { "a keypad key after a refusal", Action::today, { keys(12, command), keys(82, command) }, std::nullopt, true,
            std::nullopt, "" },
        { "a key without a code after a refusal", Action::today, { keys(12, command), { std::nullopt, { command } } },
            std::nullopt, true, std::nullopt, "" },
        { "escape with a modifier", Action::today, { keys(12, command), keys(53, command) }, std::nullopt, true,
            std::nullopt, "" },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        ContextSettings::resetShortcuts(*settings.app);
        store.reload();
        auto page = makePage();
        page->clickRecorder(test.action);
        for (const auto& key : test.presses)
            monitor.handler(key);
        EXPECT_EQ(stored(test.action), test.stored);
        const auto row = page->row(test.action);
        EXPECT_EQ(row.isRecording, test.recording);
        EXPECT_EQ(row.notice, test.notice);
        EXPECT_EQ(monitor.handler != nullptr, test.recording);
        if (!test.recording)
            EXPECT_EQ(row.buttonTitle, test.buttonTitle);
        else
            EXPECT_EQ(row.buttonTitle, "Press keys…");
    }
}

TEST_F(ShortcutSettingsPageTest, TwoRowsInTurnSuspendAndResumeTheHotKeyOnce)
{
    auto page = makePage();
    page->clickRecorder(Action::today);
    press(12, command);
    page->clickRecorder(Action::timeline);

    EXPECT_EQ(monitor.installs, 1);
    EXPECT_FALSE(page->row(Action::today).isRecording);
    EXPECT_EQ(page->row(Action::today).buttonTitle, "Ctrl+T");
    EXPECT_EQ(page->row(Action::timeline).buttonTitle, "Press keys…");
    EXPECT_EQ(page->row(Action::timeline).notice, std::nullopt);
    EXPECT_EQ(heard(), std::vector<std::string> { "suspendHotKey" });

    page->clickRecorder(Action::timeline); // its own button ends it
    EXPECT_EQ(heard(), (std::vector<std::string> { "suspendHotKey", "resumeHotKey" }));
    EXPECT_EQ(monitor.handler, nullptr);
    EXPECT_EQ(clicks, (std::vector<UsageEvent::Control> { UsageEvent::Control::settingsShortcutRecord,
                          UsageEvent::Control::settingsShortcutRecord }));
    page->endRecording();
    EXPECT_EQ(heard().size(), 2u);
}

TEST_F(ShortcutSettingsPageTest, RestoreFollowsTheTableAndEndsARecordingFirst)
{
    auto page = makePage();
    EXPECT_FALSE(page->canRestoreDefaults());

    page->clickRecorder(Action::rename);
    press(51);
    EXPECT_EQ(stored(Action::rename), "");
    EXPECT_EQ(page->row(Action::rename).buttonTitle, "None");
    EXPECT_TRUE(page->canRestoreDefaults());

    page->clickRecorder(Action::today);
    std::optional<bool> storedWhenEnded;
    page->recording().onChange().add([&] {
        if (!page->recording().action())
            storedWhenEnded = stored(Action::rename).has_value();
    });
    page->restoreDefaults();

    EXPECT_EQ(storedWhenEnded, true);
    for (const auto& entry : rawValueTable(Action {}))
        EXPECT_EQ(stored(entry.value), std::nullopt) << entry.raw;
    EXPECT_FALSE(page->canRestoreDefaults());
    EXPECT_EQ(page->row(Action::rename).buttonTitle, "Ctrl+R");
    EXPECT_EQ(heard(), (std::vector<std::string> { "suspendHotKey", "resumeHotKey", "suspendHotKey", "resumeHotKey" }));
}

TEST_F(ShortcutSettingsPageTest, RegistrationFailureShowsInTheMonitorRowUntilTheHelperReports)
{
    settings.app->set(ShortcutSettingsPage::registrationFailedKey, SettingsValue(true));
    auto page = makePage();
    EXPECT_EQ(page->row(Action::contextMonitor).notice, "Another app is using this shortcut");
    EXPECT_EQ(page->row(Action::monitorNewContext).notice, std::nullopt);

    // Recording the monitor row shows the recorder's own line instead.
    page->clickRecorder(Action::contextMonitor);
    EXPECT_EQ(page->row(Action::contextMonitor).notice, std::nullopt);
    page->endRecording();

    settings.app->set(ShortcutSettingsPage::registrationFailedKey, SettingsValue(false));
    test::runMainExecutor();
    EXPECT_TRUE(page->registrationFailed());
    settings.center->post(std::string(ShortcutSettingsPage::helperStateDidChangeNotification));
    test::runMainExecutor();
    EXPECT_EQ(page->row(Action::contextMonitor).notice, std::nullopt);
}

TEST_F(ShortcutSettingsPageTest, KeyPressesOfTheAppGoToTheRecorderOnly)
{
    ShortcutSettingsWidget widget(makePage(ShortcutKeyFilter::installer([] { return nullptr; })));
    QLineEdit field;
    field.show();
    widget.show();

    widget.recorderButton(Action::today)->click();
    QKeyEvent shiftedZ(QEvent::KeyPress, Qt::Key_Z, Qt::ShiftModifier, "Z");
    QApplication::sendEvent(&field, &shiftedZ);
    QKeyEvent quit(QEvent::KeyPress, Qt::Key_Q, Qt::ControlModifier);
    QApplication::sendEvent(&field, &quit);
    EXPECT_EQ(field.text(), "");
    EXPECT_EQ(widget.recorderNotice(Action::today)->text(), "Reserved by the system");
    EXPECT_EQ(widget.recorderButton(Action::today)->text(), "Press keys…");

    QKeyEvent controlShiftD(QEvent::KeyPress, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    QApplication::sendEvent(&field, &controlShiftD);
    EXPECT_EQ(stored(Action::today), "2,12");
    EXPECT_EQ(widget.recorderButton(Action::today)->text(), "Ctrl+Shift+D");
    EXPECT_TRUE(widget.restoreButton()->isEnabled());

    // Idle again, keys reach the field.
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(&field, &typed);
    EXPECT_EQ(field.text(), "a");

    // Hiding the page ends a recording.
    widget.recorderButton(Action::stats)->click();
    widget.hide();
    EXPECT_EQ(widget.model().recording().action(), std::nullopt);
    EXPECT_EQ(heard(), (std::vector<std::string> { "suspendHotKey", "resumeHotKey", "suspendHotKey", "resumeHotKey" }));
}

TEST_F(ShortcutSettingsPageTest, DrawsTheFourSectionsInBothLanguagesAndAppearances)
{
    struct Case {
        const char* look;
        Appearance appearance;
        AppLanguage::Resolved language;
        std::vector<std::string> headers;
        std::string twice;
    };
    const std::vector<std::string> english { "Context Monitor", "File", "View", "Context" };
    for (const auto& test : { Case { "light", Appearance::light, AppLanguage::Resolved::english, english, "New Context" },
             Case { "dark", Appearance::dark, AppLanguage::Resolved::english, english, "New Context" },
             Case { "korean", Appearance::light, AppLanguage::Resolved::korean, { "맥락 모니터", "파일", "보기", "맥락" }, "새 맥락" } }) {
        SCOPED_TRACE(test.look);
        QtTheme::apply(test.appearance);
        ShortcutSettingsWidget widget(makePage(nullptr, test.language));
        widget.resize(640, 1100);
        widget.show();
        std::vector<std::string> headers;
        std::size_t rows = 0;
        for (const auto& section : widget.model().sections()) {
            headers.push_back(section.header);
            rows += section.rows.size();
        }
        EXPECT_EQ(headers, test.headers);
        EXPECT_EQ(rows, 22u);
        int titled = 0;
        for (const auto* label : widget.findChildren<QLabel*>())
            titled += label->text().toStdString() == test.twice ? 1 : 0;
        EXPECT_EQ(titled, 2);
        EXPECT_EQ(widget.recorderButton(Action::monitorNewContext)->text(), widget.recorderButton(Action::newContext)->text());
        EXPECT_FALSE(widget.restoreButton()->isEnabled());

        widget.recorderButton(Action::markProductive)->click();
        monitor.handler(KeyPress { 13, { command } }); // ⌘W
        const QLabel* notice = widget.recorderNotice(Action::markProductive);
        EXPECT_TRUE(notice->isVisible());
        EXPECT_EQ(notice->text().toStdString(), localizedString("shortcutReserved", test.language));
        // The rows stand on the raised surface of their group.
        const QImage image = test::grabbed(widget);
        const QPoint besideTitle = notice->mapTo(&widget, QPoint(-8, notice->height() / 2));
        EXPECT_TRUE(test::near(image.pixelColor(besideTitle), QtTheme::color(ColorToken::surface)));
        if (const char* folder = std::getenv("SHORTCUT_PAGE_PICTURES"))
            image.save(QString("%1/shortcuts-%2.png").arg(folder).arg(test.look));
        widget.model().endRecording();
    }
    QtTheme::apply(Appearance::light);
}

} // namespace
} // namespace quorvel

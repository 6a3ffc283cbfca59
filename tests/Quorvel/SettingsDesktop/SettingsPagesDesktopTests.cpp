// The settings pages on the program's X display with a window manager, driven by xdotool: a time field
// writes its minute as the user types and steps to the half hour on a click, and turning
// recording on sends the helper one permission request over the session bus.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include "AppSupport/ProcessRelay.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Foundation/Runtime.hpp"
#include "Foundation/VirtualClock.hpp"
#include "Platform/DBusConnection.hpp"
#include "Platform/DBusRelayBus.hpp"
#include "Quorvel/Settings/LoginItemRows.hpp"
#include "Quorvel/Settings/RecordingSettingsPage.hpp"
#include "Quorvel/Settings/RecordingSettingsWidget.hpp"
#include "Quorvel/Settings/WorkScheduleTimeFieldWidget.hpp"
#include "tests/SharedUI/DesktopApplication.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"
#include "tests/support/Coroutines.hpp"
#include "tests/support/WaitUntil.hpp"

namespace quorvel {
namespace {

class SettingsPagesDesktopTest : public testing::Test {
protected:
    static void xdotool(std::vector<std::string> arguments)
    {
        test::DesktopApplication::desktop().xdotool(std::move(arguments));
    }

    // Shows the window and makes it the active one.
    static void showActive(QWidget& window)
    {
        window.move(100, 100);
        window.show();
        ASSERT_TRUE(test::waitUntil([&] {
            QCoreApplication::processEvents();
            return window.windowHandle() && window.windowHandle()->isExposed();
        }));
        test::DesktopApplication::desktop().activate(static_cast<std::uint32_t>(window.winId()));
    }

    static void click(QWidget& widget, QPoint at)
    {
        const QPoint global = widget.mapToGlobal(at);
        xdotool({ "mousemove", "--sync", std::to_string(global.x()), std::to_string(global.y()), "click", "1" });
    }

    static bool waitFor(const std::function<bool()>& done)
    {
        return test::waitUntil([&] {
            QCoreApplication::processEvents();
            test::runMainExecutor();
            return done();
        });
    }
};

TEST_F(SettingsPagesDesktopTest, TypingWritesTheMinuteAtOnceAndAStepClickMovesToTheNextHalfHour)
{
    QWidget window;
    auto* before = new QLineEdit(&window); // owned by the window, as the field is
    auto* field = new WorkScheduleTimeFieldWidget("Start", &window);
    new QVBoxLayout(&window);
    window.layout()->addWidget(before);
    window.layout()->addWidget(field);
    field->setTimeLocale(QLocale("en_GB")); // 24 hours: "HH:mm"
    field->setMinute(540);
    std::vector<int> written;
    field->onMinute = [&](int minute) { written.push_back(minute); };
    showActive(window);

    // Tab into the field (which selects its hour), then a new time typed.
    click(*before, QPoint(5, before->height() / 2));
    ASSERT_TRUE(waitFor([&] { return before->hasFocus(); }));
    xdotool({ "key", "Tab" });
    ASSERT_TRUE(waitFor([&] { return field->timeEdit()->hasFocus(); }));
    xdotool({ "type", "--delay", "40", "10:30" });
    ASSERT_TRUE(waitFor([&] { return !written.empty() && written.back() == 630; }))
        << field->timeEdit()->text().toStdString() << " " << written.size();
    EXPECT_EQ(field->minute(), 630);

    const auto* up = field->upButton();
    click(*field->upButton(), QPoint(up->width() / 2, up->height() / 2));
    ASSERT_TRUE(waitFor([&] { return written.back() == 660; }));
    EXPECT_EQ(field->timeEdit()->time(), QTime(11, 0));
}

TEST_F(SettingsPagesDesktopTest, TurningRecordingOnSendsOnePermissionRequestOverTheSessionBus)
{
    const std::string channel = "co.brenlow.quorvel.test" + std::to_string(::getpid()) + ".relay./opt/Quorvel";
    const auto open = [] { return DBusConnection::open(DBusConnection::Bus::session, Runtime::shared().executor()); };
    auto center = NotificationCenter::make();
    const auto relay = ProcessRelay::make(channel,
        { std::make_shared<DBusRelayBus>(open(), [](const RelayPeer&) { return true; }), center,
            std::make_shared<VirtualClock>(), MainExecutor::get(), ::getpid() });

    // What the helper would hear.
    auto helperBus = std::make_shared<DBusRelayBus>(open(), [](const RelayPeer&) { return true; });
    std::vector<std::string> heard;
    const auto listener = helperBus->listen(channel, MainExecutor::get(), [&](RelayBus::Fields fields) {
        if (const auto command = fields.find("command"); command != fields.end())
            heard.push_back(command->second);
    });
    test::blockOn(Runtime::shared().executor(), helperBus->flush());

    test::SettingsFixture settings;
    auto rows = LoginItemRows::make({ [] { return AutostartEntry::Status::notRegistered; }, [](bool) { return true; },
                                        []() -> boost::asio::awaitable<bool> { co_return true; }, [](bool) {}, [] {} },
        MainExecutor::get());
    RecordingSettingsWidget page(std::make_unique<RecordingSettingsPage>(RecordingSettingsPage::Sources {
                                     settings.app, settings.shared, [] {},
                                     [relay] { relay->post(ProcessRelay::Command::requestPermissions); }, [] {},
                                     [] { return AppLanguage::Resolved::english; } }),
        rows, settings.center);
    page.resize(560, 320);
    showActive(page);

    QCheckBox* record = page.recordSwitch();
    click(*record, QPoint(record->width() / 2, record->height() / 2));
    ASSERT_TRUE(waitFor([&] { return !heard.empty(); }));
    EXPECT_TRUE(settings.app->boolean("recordingEnabled"));

    // A later message marks the end of what the click sent.
    relay->post(ProcessRelay::Command::settingsChanged);
    ASSERT_TRUE(waitFor([&] { return heard.size() >= 2 && heard.back() == "settingsChanged"; }));
    EXPECT_EQ(heard, (std::vector<std::string> { "requestPermissions", "settingsChanged" }));
}

} // namespace
} // namespace quorvel

// The settings pages on the program's X display with a window manager, driven by xdotool: a time field
// writes its minute as the user types and steps to the half hour on a click, turning recording on
// sends the helper one permission request over the session bus, and the privacy page keeps what
// was added in view and follows the helper's permission report.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include "AppSupport/Relay/ProcessRelay.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Foundation/Runtime.hpp"
#include "Foundation/VirtualClock.hpp"
#include "Platform/DBus/DBusConnection.hpp"
#include "Platform/DBus/DBusRelayBus.hpp"
#include "Quorvel/Settings/ApplicationPickerDialog.hpp"
#include "Quorvel/Settings/LoginItemRows.hpp"
#include "Quorvel/Settings/PrivacySettingsPage.hpp"
#include "Quorvel/Settings/PrivacySettingsWidget.hpp"
#include "Quorvel/Settings/RecordingSettingsPage.hpp"
#include "Quorvel/Settings/RecordingSettingsWidget.hpp"
#include "Quorvel/Settings/WorkScheduleTimeFieldWidget.hpp"
#include "Quorvel/Timetable/CalendarEvents.hpp"
#include "SharedUI/Menus/BlocklistModel.hpp"
#include "SharedUI/FlowBar/FlowModeState.hpp"
#include "SharedUI/Sheets/DialogButtonWidget.hpp"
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


// The privacy page over its own settings, blocklist and calendar consent, with many entries so
// that it scrolls.
class PrivacyPageDesktopTest : public SettingsPagesDesktopTest {
protected:
    PrivacyPageDesktopTest()
    {
        settings.app->addSuite("co.brenlow.quorvel.helper");
        std::vector<std::string> apps;
        std::vector<std::string> domains;
        for (int index = 0; index < 25; ++index) {
            apps.push_back("org.example.Listed" + std::to_string(index));
            domains.push_back("site" + std::to_string(index) + ".example");
        }
        blocklist->storeApps(apps);
        blocklist->storeDomains(domains);
    }

    std::unique_ptr<PrivacySettingsWidget> makePage(std::vector<ApplicationChoice> choices = {})
    {
        auto page = std::make_unique<PrivacySettingsWidget>(
            std::make_unique<PrivacySettingsPage>(PrivacySettingsPage::Sources {
                { settings.app, [] { return false; } }, blocklist, calendar, [](SystemPermission) {}, [](UsageEvent::Control) {},
                [](const std::string&) { return std::nullopt; }, [] { return AppLanguage::Resolved::english; } }),
            PrivacySettingsWidget::Environment { settings.center, calendar, [choices] { return choices; } });
        page->resize(560, 420);
        return page;
    }

    // The row lies wholly inside the scroll area's visible part.
    static bool isInView(PrivacySettingsWidget& page, QWidget* row)
    {
        if (!row || !row->isVisible())
            return false;
        QWidget* viewport = page.scrollArea()->viewport();
        const QRect shown(row->mapTo(viewport, QPoint(0, 0)), row->size());
        return viewport->rect().contains(shown);
    }

    test::SettingsFixture settings;
    std::shared_ptr<BlocklistModel> blocklist = std::make_shared<BlocklistModel>(settings.app, settings.center, MainExecutor::get());
    std::shared_ptr<CalendarEvents> calendar = CalendarEvents::make(
        { settings.app, nullptr, [](CalendarEvents::Window) { return std::nullopt; }, {}, [] { return AppCalendar("en_US", "UTC"); }, MainExecutor::get() });
};

TEST_F(PrivacyPageDesktopTest, ReturnInTheDomainFieldAddsItEmptiesTheFieldAndKeepsItsRowInView)
{
    auto page = makePage();
    showActive(*page);
    QScrollBar* scrollBar = page->scrollArea()->verticalScrollBar();
    ASSERT_TRUE(waitFor([&] { return scrollBar->maximum() > 0 && !isInView(*page, page->domainFieldRow()); }));
    QLineEdit* field = page->domainField();
    ASSERT_TRUE(waitFor([&] {
        scrollBar->setValue(scrollBar->maximum()); // the field is near the end
        return isInView(*page, field);
    }));
    click(*field, QPoint(10, field->height() / 2));
    ASSERT_TRUE(waitFor([&] { return field->hasFocus(); }));
    xdotool({ "type", "--delay", "20", "News.Example.org" });
    ASSERT_TRUE(waitFor([&] { return field->text() == "News.Example.org"; }));
    // The field keeps the focus while the page is scrolled back to its top.
    scrollBar->setValue(0);
    ASSERT_TRUE(waitFor([&] { return !isInView(*page, page->domainFieldRow()); }));
    xdotool({ "key", "Return" });
    ASSERT_TRUE(waitFor([&] { return blocklist->domains().size() == 26 && field->text().isEmpty(); }));
    EXPECT_EQ(blocklist->domains().back(), "news.example.org");
    ASSERT_TRUE(waitFor([&] { return isInView(*page, page->domainFieldRow()); }));
}

TEST_F(PrivacyPageDesktopTest, AfterAddingAppsTheLastNewAppsRowIsInView)
{
    auto page = makePage({ { "org.example.Listed3", "Listed" }, { "org.example.New1", "New One" },
        { "org.example.New2", "New Two" } });
    showActive(*page);
    QScrollBar* scrollBar = page->scrollArea()->verticalScrollBar();
    ASSERT_TRUE(waitFor([&] {
        scrollBar->setValue(scrollBar->maximum());
        return scrollBar->maximum() > 0 && !isInView(*page, page->appRow("org.example.Listed24"));
    }));

    page->openApplicationPicker();
    ApplicationPickerDialog* picker = page->applicationPicker();
    ASSERT_NE(picker, nullptr);
    // Clicked only once the window manager has placed and mapped it.
    ASSERT_TRUE(waitFor([&] { return picker->windowHandle() && picker->windowHandle()->isExposed(); }));
    for (int row = 0; row < 3; ++row)
        picker->list()->item(row)->setSelected(true);
    DialogButtonWidget* add = picker->addButton();
    click(*add, add->rect().center());
    ASSERT_TRUE(waitFor([&] { return blocklist->apps().size() == 27; }));
    EXPECT_EQ(blocklist->apps().back(), "org.example.New2");
    ASSERT_TRUE(waitFor([&] { return isInView(*page, page->appRow("org.example.New2")); }));
}

TEST_F(PrivacyPageDesktopTest, TheHelperReportingItsFlagOverTheRelayFlipsThePermissionRow)
{
    const std::string channel = "co.brenlow.quorvel.test" + std::to_string(::getpid()) + ".privacy./opt/Quorvel";
    const auto open = [] { return DBusConnection::open(DBusConnection::Bus::session, Runtime::shared().executor()); };
    auto helperCenter = NotificationCenter::make();
    const auto appRelay = ProcessRelay::make(channel,
        { std::make_shared<DBusRelayBus>(open(), [](const RelayPeer&) { return true; }), settings.center,
            std::make_shared<VirtualClock>(), MainExecutor::get(), ::getpid() });
    appRelay->setHandler(ProcessRelay::Command::helperStateChanged,
        [this](const auto&) { settings.center->post(FlowModeState::helperStateDidChangeNotification); });
    const auto helperRelay = ProcessRelay::make(channel,
        { std::make_shared<DBusRelayBus>(open(), [](const RelayPeer&) { return true; }), helperCenter,
            std::make_shared<VirtualClock>(), MainExecutor::get(), ::getpid() + 1 });

    auto page = makePage();
    showActive(*page);
    const auto screenRowGranted = [&] {
        for (auto* label : page->findChildren<QLabel*>()) {
            if (label->isVisible() && label->text() == "Granted")
                return true;
        }
        return false;
    };
    ASSERT_FALSE(screenRowGranted());

    UserDefaults helper(settings.folder, "co.brenlow.quorvel.helper");
    helper.set("helperScreenRecordingGranted", true);
    helperRelay->post(ProcessRelay::Command::helperStateChanged);
    ASSERT_TRUE(waitFor(screenRowGranted));
}

} // namespace
} // namespace quorvel

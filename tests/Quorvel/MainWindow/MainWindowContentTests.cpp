// A main window over a store file, on the offscreen platform: the timetable's row menus, the
// alerts that answer the window's edit requests and a live switch of the theme.

#include "Quorvel/MainWindow/MainWindow.hpp"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QToolBar>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

#include <gtest/gtest.h>

#include "AppSupport/OnboardingFlow.hpp"
#include "ContextCore/Text/LocalizedString.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "Quorvel/MainWindow/RecordingOffBanner.hpp"
#include "Quorvel/Permissions/PermissionGate.hpp"
#include "Quorvel/Permissions/PermissionGateView.hpp"
#include "Quorvel/Notes/ContextNoteStore.hpp"
#include "Quorvel/MainWindow/ContentViewWidget.hpp"
#include "Quorvel/Day/DayHeaderWidget.hpp"
#include "Quorvel/Day/DayNavigationControlWidget.hpp"
#include "Quorvel/Stats/DayStatsWidget.hpp"
#include "Quorvel/Timetable/DayTimetableView.hpp"
#include "Quorvel/Timetable/DayTimetableWidget.hpp"
#include "Quorvel/Inspector/ContextDetailHeaderWidget.hpp"
#include "Quorvel/Inspector/ContextDetailViewWidget.hpp"
#include "Quorvel/Inspector/ContextSectionsWidget.hpp"
#include "Quorvel/Inspector/InspectorIconButton.hpp"
#include "Quorvel/Sidebar/SidebarRowsWidget.hpp"
#include "SharedUI/Sheets/DialogSheetWidget.hpp"
#include "SharedUI/Shortcuts/ShortcutStore.hpp"
#include "SharedUI/FlowBar/FlowBarDisplay.hpp"
#include "SharedUI/FlowBar/FlowBarWidget.hpp"
#include "SharedUI/FlowBar/FlowModeState.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Theme/ThemeFollower.hpp"
#include "SharedUI/FlowBar/TodayTotals.hpp"
#include "tests/ContextStorage/StoreRows.hpp"
#include "tests/Quorvel/ModelFixture.hpp"
#include "tests/SharedUI/PixelProbe.hpp"
#include "tests/support/WaitUntil.hpp"

namespace quorvel {
namespace {

// Today holds the open context 1, with what it is about, its latest step and a session, and an
// hour of activity; recording is off.
class MainWindowContentTest : public test::ModelFixture {
protected:
    MainWindowContentTest()
    {
        insertContext({ .id = 1, .name = "Writing", .createdAt = at(9), .lastActivityAt = noon.adding(-60).secondsSince1970(),
            .about = "Drafting the launch note" });
        value("UPDATE contexts SET latest = 'Moving the best lines into one draft' WHERE id = 1");
        test::StoreRows::insertSession(*db, 11, 1, at(10), at(11), "Outline");
        insertActivity(101, 1, at(10), at(11), 11);
        tracker->start();
        flow.start();
        window = new MainWindow(selection, { [] { return false; }, [] {}, center }, content());
        window->show();
        settle();
        QApplication::processEvents();
    }
    ~MainWindowContentTest() override { delete window.data(); }

    double at(int hour) const { return wall(2026, 3, 11, hour).secondsSince1970(); }

    MainWindow::Content content()
    {
        const auto language = [] { return AppLanguage::Resolved::english; };
        const auto calendar = [this] { return wall.calendar(); };
        MainWindow::Menus menus { { [](const std::string&) { return false; }, [] { return true; }, [] {} },
            [this](std::optional<MainWindowCommands> commands) {
                MainMenus::Inputs inputs { std::move(commands), AppLanguage::Resolved::english,
                    [this](UsageEvent::Control control) { clicks.push_back(control); }, actions(),
                    [this] { return now; } };
                return inputs;
            },
            [this] { ++settingsShown; }, nullptr, [this](UsageEvent::Control control) { clicks.push_back(control); } };
        MainWindow::Content content { { environment(), settings, tracker, {}, {}, {} },
            { { calendar, language, clock, settings, nullptr }, language, {},
                { &flow, &totals, &display, settings, clock, calendar, language, {} },
                [this] { return updateVersion; }, [this] { ++updateChecks; }, [this] { ++settingsShown; } },
            [this] { return store; },
            std::move(menus), actions() };
        content.widget.inspector = [this, calendar, language] {
            return ContextDetailView::Environment {
                .executor = context.get_executor(),
                .clock = clock,
                .calendar = calendar,
                .language = language,
                .trackClick = [this](UsageEvent::Control control) { clicks.push_back(control); },
                .actions = actions(),
                .isInstalled = [](const std::string&) { return false; },
                .project = [](std::optional<std::int64_t>) { return std::optional<ProjectRecord>(); },
                .returnToContext = [](std::int64_t, bool) {},
                .noteStore = ContextStoreNotes::source([this] { return store; }),
                .notifications = center,
            };
        };
        return content;
    }

    MainContextEditActions actions()
    {
        return MainContextEditActions({ [this] { return store; }, [](UsageEvent) {}, context.get_executor(),
            [this] { return now; } });
    }

    // The window's widgets have no meta-objects of their own: they are found by their types.
    template <typename Widget> Widget& child() const
    {
        for (auto* widget : window->findChildren<QWidget*>()) {
            if (auto* found = dynamic_cast<Widget*>(widget))
                return *found;
        }
        throw std::runtime_error("the window has no such widget");
    }

    DayTimetableWidget& timetable() const { return child<DayTimetableView>().timetable(); }

    // Right-clicks the first row of the timetable's name column and returns the menu it opened.
    QMenu* openRowMenu() const
    {
        auto& widget = timetable();
        const auto& model = child<ContentViewWidget>().timetable();
        const QPoint point(60, static_cast<int>(model.topHeight() + model.placement().rows.front().y + 20));
        QContextMenuEvent event(QContextMenuEvent::Mouse, point, widget.viewport()->mapToGlobal(point));
        QApplication::sendEvent(widget.viewport(), &event);
        return widget.contextMenu();
    }

    static QAction* titled(QMenu& menu, const char* key)
    {
        const auto title = QString::fromStdString(localizedString(key, AppLanguage::Resolved::english));
        for (auto* action : menu.actions()) {
            if (action->text() == title)
                return action;
        }
        return nullptr;
    }

    std::shared_ptr<OpenContextTracker> tracker
        = OpenContextTracker::make([this] { return std::shared_ptr<DayReader>(reader); }, center, context.get_executor());
    FlowModeState flow { { settings, nullptr, center, [] { return FlowState {}; }, [](bool) { return true; },
        [](UsageEvent) {} } };
    TodayTotals totals { context.get_executor(), { store, settings, clock, [this] { return wall.calendar(); }, center } };
    FlowBarDisplay display { settings, center };
    MainWindowSelection selection;
    std::vector<UsageEvent::Control> clicks;
    std::optional<std::string> updateVersion;
    int updateChecks = 0;
    int settingsShown = 0;
    QPointer<MainWindow> window;
};

// Recording on with the permissions missing: the gate stands in place of the content and of the
// toolbar, whose buttons act on that content. Turned off from the gate, the content comes back
// under the banner that says recording is off, whose button turns it on again.
TEST_F(MainWindowContentTest, TheGateCoversTheContentAndItsToolbarAndRecordingOffIsSaid)
{
    const auto standard = std::make_shared<UserDefaults>(
        SettingsFolder::open(folder / "standard", NotificationCenter::shared()), "co.brenlow.quorvel");
    UserDefaults::setStandard(standard);
    standard->set(OnboardingFlow::stateKey, std::string("completed"));
    standard->set("recordingEnabled", true);
    PermissionGate gate({ standard, [] { return ScreenRecordingAccess {}; }, NotificationCenter::shared(), [](UsageEvent) {},
        [](UsageEvent::Control) {}, [](SystemPermission) {}, clock, context.get_executor() });
    gate.start();
    auto gatedContent = content();
    gatedContent.gate = &gate;
    for (const auto appearance : { Appearance::light, Appearance::dark }) {
        QtTheme::apply(appearance);
        standard->set("recordingEnabled", true);
        auto* gated = new MainWindow(selection, { [] { return false; }, [] {}, center }, gatedContent);
        gated->show();
        QApplication::processEvents();
        auto* toolbar = gated->findChild<QToolBar*>();
        // The gate's page and the banner have no meta-objects of their own.
        PermissionGateView* gateView = nullptr;
        RecordingOffBanner* banner = nullptr;
        for (auto* widget : gated->findChildren<QWidget*>()) {
            if (auto* found = dynamic_cast<PermissionGateView*>(widget))
                gateView = found;
            if (auto* found = dynamic_cast<RecordingOffBanner*>(widget))
                banner = found;
        }
        ASSERT_TRUE(toolbar && gateView && banner);
        EXPECT_TRUE(gateView->isVisible());
        EXPECT_FALSE(toolbar->isVisible());
        EXPECT_FALSE(banner->isVisible());
        test::keepPicture(*gated, "MAIN_WINDOW_PICTURES", std::string("gate-") + (appearance == Appearance::light ? "light" : "dark"));

        gateView->turnRecordingOffButton().click();
        ASSERT_TRUE(test::waitUntil([&] {
            settle();
            QApplication::processEvents();
            return banner->isVisible();
        }));
        EXPECT_FALSE(gateView->isVisible());
        EXPECT_TRUE(toolbar->isVisible());
        EXPECT_EQ(banner->message().toStdString(), localizedString("recordingOffNotice", AppLanguage::Resolved::english));
        // Its button in the look of the app's other buttons: their fill over the band's colour.
        const QRect turnOn = banner->turnOnButton().geometry();
        const QImage band = test::grabbed(*banner);
        const QColor behind = QtTheme::color(ColorToken::overBudgetSoft);
        const QColor fill = QtTheme::color(ColorToken::controlFill);
        EXPECT_TRUE(test::near(band.pixelColor(turnOn.left() - 4, turnOn.center().y()), behind, 2));
        EXPECT_TRUE(test::near(
            band.pixelColor(turnOn.left() + 4, turnOn.center().y()), test::over(QColor(fill.rgb()), fill.alphaF(), behind), 2));
        test::keepPicture(*gated, "MAIN_WINDOW_PICTURES",
            std::string("recording-off-") + (appearance == Appearance::light ? "light" : "dark"));

        banner->turnOnButton().click();
        ASSERT_TRUE(test::waitUntil([&] {
            settle();
            QApplication::processEvents();
            return !banner->isVisible() && gateView->isVisible();
        }));
        EXPECT_TRUE(standard->boolean("recordingEnabled"));
        EXPECT_TRUE(gateView->isVisible()) << "the permissions are still missing";
        EXPECT_FALSE(toolbar->isVisible());
        delete gated;
    }
    QtTheme::apply(Appearance::light);
    UserDefaults::setStandard(nullptr);
}

TEST_F(MainWindowContentTest, ARowMenuAsksForADeletionThatTheAlertAnswers)
{
    QMenu* menu = openRowMenu();
    ASSERT_NE(menu, nullptr);
    QAction* remove = titled(*menu, "contextDeleteMenu");
    ASSERT_NE(remove, nullptr);
    ASSERT_TRUE(remove->isEnabled());
    remove->trigger();
    menu->close();

    // The alert shows and blocks the window's commands until it goes away.
    auto* alert = window->findChild<QMessageBox*>();
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(window->commands()->isBlocked);
    alert->reject();
    QApplication::processEvents();
    EXPECT_FALSE(window->commands()->isBlocked);
    EXPECT_FALSE(window->commands()->deleteRequest->context.get());

    // Confirmed, it deletes the context.
    openRowMenu();
    titled(*timetable().contextMenu(), "contextDeleteMenu")->trigger();
    timetable().contextMenu()->close();
    alert = window->findChild<QMessageBox*>();
    ASSERT_NE(alert, nullptr);
    for (auto* button : alert->buttons()) {
        if (alert->buttonRole(button) == QMessageBox::DestructiveRole)
            button->click();
    }
    // The deletion runs on the store's thread and reports back on the main loop.
    EXPECT_TRUE(test::waitUntil(
        [this] {
            context.poll();
            context.restart();
            return !store->context(1);
        },
        std::chrono::seconds(30)));
    EXPECT_FALSE(window->commands()->isBlocked);
}

TEST_F(MainWindowContentTest, TheStatisticsSectionShowsTheLoadedDayAndABackgroundClickClearsTheSelection)
{
    auto& content = child<ContentViewWidget>();
    EXPECT_EQ(content.statsView(), nullptr); // made when the section is first shown
    content.content().setSection(MainSection::stats);
    settle();
    QApplication::processEvents();
    ASSERT_NE(content.statsView(), nullptr);
    const DayStatsView& page = content.statsView()->page();
    EXPECT_TRUE(page.isLoaded);
    EXPECT_EQ(page.dayStart(), wall(2026, 3, 11));
    EXPECT_EQ(page.chartEnd(), noon); // today: the open-contexts line runs to now
    EXPECT_EQ(page.weekDays.size(), 7u);
    EXPECT_NE(page.body(DayStatsView::Card::weekAverage), DayStatsView::Body::blank);

    content.content().setSelection(ContextSelection::context(1));
    ASSERT_EQ(content.content().selection(), ContextSelection::context(1));
    QWidget* column = content.statsView()->widget();
    const QPointF point(5, column->height() - 5);
    QMouseEvent press(QEvent::MouseButtonPress, point, column->mapToGlobal(point), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(column, &press);
    EXPECT_EQ(content.content().selection(), std::nullopt);
}

TEST_F(MainWindowContentTest, TheRowMenuReachesEveryEditThatNeedsASheet)
{
    QMenu* menu = openRowMenu();
    ASSERT_NE(menu, nullptr);
    for (const char* key : { "contextRenameMenu", "flagMenu", "contextMenuMerge", "contextProjectLabel" }) {
        SCOPED_TRACE(key);
        ASSERT_NE(titled(*menu, key), nullptr);
        EXPECT_TRUE(titled(*menu, key)->isEnabled());
    }
    QAction* search = titled(*titled(*menu, "contextMenuMerge")->menu(), "contextMenuMergeSearch");
    ASSERT_NE(search, nullptr);
    ASSERT_TRUE(search->isEnabled());
    search->trigger();
    menu->close();
    const auto& sheet = window->commands()->mergeRequest->sheet.get();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->sourceID, 1);
    EXPECT_FALSE(sheet->targetID);
    EXPECT_EQ(clicks, std::vector { UsageEvent::Control::contextMenuMergeSearch });
}

TEST_F(MainWindowContentTest, TheFlowBarShowsWhileRecordingIsOnAtTheBottomOfTheDetailColumn)
{
    FlowBarWidget* bar = child<ContentViewWidget>().flowBarWidget();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible());

    settings->set("recordingEnabled", true);
    flow.refresh();
    ASSERT_TRUE(bar->isVisible());
    const QWidget& column = *bar->parentWidget();
    EXPECT_EQ(bar->geometry().bottom() + 1, column.height() - 24);
    EXPECT_EQ(bar->x(), 16 + (column.width() - 32 - bar->width()) / 2); // centred: nothing is selected

    // Hiding the count narrows the bar with a spring; at its end the bar is centred again.
    const int wide = bar->width();
    settings->set("menuBarShowsCount", false);
    display.reload();
    ASSERT_TRUE(bar->transition().running());
    bar->transition().finish();
    EXPECT_LT(bar->width(), wide);
    EXPECT_EQ(bar->x(), 16 + (column.width() - 32 - bar->width()) / 2);

    settings->set("recordingEnabled", false);
    flow.refresh();
    EXPECT_FALSE(bar->isVisible());
}

// Whichever section was shown last, the flow bar floats over it.
TEST_F(MainWindowContentTest, TheFlowBarStaysAboveTheSectionsAfterEverySwitch)
{
    auto& content = child<ContentViewWidget>();
    settings->set("recordingEnabled", true);
    flow.refresh();
    FlowBarWidget* bar = content.flowBarWidget();
    ASSERT_TRUE(bar && bar->isVisible());
    for (const auto section : { MainSection::stats, MainSection::timeline, MainSection::stats, MainSection::timeline }) {
        SCOPED_TRACE(section == MainSection::stats ? "statistics" : "timeline");
        content.content().setSection(section);
        settle();
        QApplication::processEvents();
        const QWidget* topmost = bar->parentWidget()->childAt(bar->geometry().center());
        EXPECT_TRUE(topmost == bar || bar->isAncestorOf(topmost));
    }
}

TEST_F(MainWindowContentTest, TheMenuBarActsOnTheSelectedContext)
{
    const auto menuTitled = [this](const char* key) -> QMenu* {
        const auto title = QString::fromStdString(localizedString(key, AppLanguage::Resolved::english));
        for (auto* action : window->menuBar()->actions()) {
            if (action->iconText() == title) // the title without the "&" of its Alt letter
                return action->menu();
        }
        return nullptr;
    };
    // Without update keys the app menu has no check for updates.
    ASSERT_FALSE(window->menuBar()->actions().isEmpty());
    QMenu* appMenu = window->menuBar()->actions().front()->menu();
    ASSERT_NE(appMenu, nullptr);
    EXPECT_EQ(titled(*appMenu, "appMenuCheckForUpdates"), nullptr);

    QMenu* contextMenu = menuTitled("commandContextMenu");
    ASSERT_NE(contextMenu, nullptr);
    ASSERT_NE(titled(*contextMenu, "contextDeleteMenu"), nullptr);
    EXPECT_FALSE(titled(*contextMenu, "contextDeleteMenu")->isEnabled()); // nothing selected

    window->content()->setSelection(ContextSelection::context(1));
    QAction* remove = titled(*contextMenu, "contextDeleteMenu");
    ASSERT_TRUE(remove->isEnabled());
    remove->trigger();
    auto* alert = window->findChild<QMessageBox*>();
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->text().contains("Writing"));
    // While it shows, the menus' commands are off.
    EXPECT_FALSE(titled(*contextMenu, "contextDeleteMenu")->isEnabled());
    alert->reject();
    QApplication::processEvents();
    EXPECT_TRUE(titled(*contextMenu, "contextDeleteMenu")->isEnabled());
}

TEST_F(MainWindowContentTest, TheAppMenuOpensTheSettingsWithControlComma)
{
    // Settings, then Quit: without update keys there is no check for updates before them.
    const auto items = window->menuBar()->actions().front()->menu()->actions();
    ASSERT_EQ(items.size(), 3);
    QAction* item = items[0];
    EXPECT_EQ(item->text().toStdString(), localizedString("appMenuSettings", AppLanguage::Resolved::english));
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_EQ(items[2]->text().toStdString(), localizedString("appMenuQuit", AppLanguage::Resolved::english));
    EXPECT_TRUE(item->isEnabled());
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    const int before = settingsShown;
    clicks.clear();
    item->trigger();
    EXPECT_EQ(settingsShown, before + 1);
    EXPECT_EQ(clicks, std::vector { UsageEvent::Control::settingsOpen });
}

// The "+" is a 36-point circle named for assistive technology; the toolbar's help texts name
// the user's shortcuts as they change.
TEST_F(MainWindowContentTest, TheToolbarsHelpFollowsTheShortcuts)
{
    auto* toolbar = window->findChild<QToolBar*>();
    ASSERT_NE(toolbar, nullptr);
    auto* plus = dynamic_cast<QAbstractButton*>(toolbar->widgetForAction(toolbar->actions().front()));
    ASSERT_NE(plus, nullptr);
    EXPECT_EQ(plus->size(), QSize(36, 36));
    EXPECT_EQ(plus->accessibleName(), "New Context");
    QAction* monitor = toolbar->actions().back();

    ShortcutStore& shortcuts = ShortcutStore::shared();
    const auto kept = shortcuts.shortcuts();
    const GlobalShortcut shiftCommand { 45, { GlobalShortcut::Modifiers::shift | GlobalShortcut::Modifiers::command } };
    shortcuts.setShortcuts({ { ShortcutAction::newContext, shiftCommand }, { ShortcutAction::contextMonitor, shiftCommand } });
    EXPECT_EQ(plus->toolTip().toStdString(), shortcuts.textWithShortcut("New Context", ShortcutAction::newContext));
    EXPECT_NE(plus->toolTip(), "New Context");
    EXPECT_NE(monitor->toolTip(), "Open the context monitor");
    shortcuts.setShortcuts({});
    EXPECT_EQ(plus->toolTip(), "New Context");
    EXPECT_EQ(monitor->toolTip(), "Open the context monitor");
    shortcuts.setShortcuts(kept);
}

TEST_F(MainWindowContentTest, TheSidebarEndsWithTheSettingsRowAndAnAvailableUpdateAboveIt)
{
    // The lowest rows of the sidebar are the footer's.
    SidebarRowsWidget* footer = nullptr;
    for (auto* widget : window->findChildren<QWidget*>()) {
        auto* rows = dynamic_cast<SidebarRowsWidget*>(widget);
        if (rows && (!footer || rows->y() > footer->y()))
            footer = rows;
    }
    ASSERT_NE(footer, nullptr);
    ASSERT_EQ(footer->rows().rows().size(), 1u);
    EXPECT_EQ(footer->rows().rows()[0].control, UsageEvent::Control::sidebarSettings);
    EXPECT_EQ(footer->geometry().bottom() + 1, footer->parentWidget()->height() - 10);

    updateVersion = "2.4.0";
    child<ContentViewWidget>().showFooter();
    ASSERT_EQ(footer->rows().rows().size(), 2u);
    EXPECT_EQ(footer->rows().rows()[0].trailing, "2.4.0");
    const QPoint update = footer->rect().topLeft() + QPoint(40, 15);
    QMouseEvent release(QEvent::MouseButtonRelease, update, footer->mapToGlobal(update), Qt::LeftButton, Qt::NoButton,
        Qt::NoModifier);
    QApplication::sendEvent(footer, &release);
    EXPECT_EQ(updateChecks, 1);
    EXPECT_EQ(settingsShown, 0);
}

TEST_F(MainWindowContentTest, TheInspectorShowsWhileSomethingIsSelectedAndCopiesOnTheWindowsCommand)
{
    auto& content = child<ContentViewWidget>();
    EXPECT_EQ(content.inspectorView(), nullptr);
    window->content()->setSelection(ContextSelection::context(1));
    settle();
    QApplication::processEvents();
    ContextDetailViewWidget* inspector = content.inspectorView();
    ASSERT_NE(inspector, nullptr);
    EXPECT_TRUE(inspector->isVisible());
    EXPECT_EQ(inspector->width(), static_cast<int>(window->content()->shownInspectorWidth()));
    EXPECT_EQ(inspector->geometry().right() + 1 + ContentViewWidget::inspectorMargin, inspector->parentWidget()->width());
    window->grab().save("/tmp/in3-main-window.png");

    QApplication::clipboard()->setText("before");
    window->content()->requestCopy();
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith("# Writing\n"));

    // The same inspector follows another selection; the close button clears it.
    window->content()->setSelection(ContextSelection::activity(101));
    EXPECT_EQ(content.inspectorView(), inspector);
    inspector->header()->closeButton()->setFocus();
    for (const auto type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
        QMouseEvent event(type, QPointF(11, 11), inspector->header()->closeButton()->mapToGlobal(QPointF(11, 11)),
            Qt::LeftButton, type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(inspector->header()->closeButton(), &event);
    }
    EXPECT_EQ(window->content()->selection(), std::nullopt);
    EXPECT_EQ(content.inspectorView(), nullptr);
    EXPECT_EQ(clicks.back(), UsageEvent::Control::inspectorDismiss);
}

// The user's theme changes while the window shows the inspector and a sheet: the sidebar, the
// day's title, the toolbar, the inspector's texts and the sheet are drawn in the new appearance
// at once, each legible on its own new background.
TEST_F(MainWindowContentTest, ALiveThemeSwitchRepaintsTheWindowTheInspectorAndASheet)
{
    const auto follower = ThemeFollower::make(MainExecutor::get(), { settings, center, nullptr, &QtTheme::apply });
    boost::asio::co_spawn(context, follower->start(), boost::asio::detached);
    window->content()->setSelection(ContextSelection::context(1));
    window->commands()->renameRequest->target.set(ContextRenameRequest::Target { 1, "Writing" });
    settle();
    QApplication::processEvents();
    DialogSheetWidget* sheet = nullptr;
    for (QWidget* shown : QApplication::topLevelWidgets()) {
        if (auto* found = dynamic_cast<DialogSheetWidget*>(shown); found && found->isVisible())
            sheet = found;
    }
    ASSERT_NE(sheet, nullptr);
    ContextDetailViewWidget* inspector = child<ContentViewWidget>().inspectorView();
    ASSERT_NE(inspector, nullptr);
    ASSERT_NE(inspector->sections(), nullptr);

    const auto label = [inspector](const char* text) -> QWidget& {
        for (auto* shown : inspector->findChildren<QLabel*>()) {
            if (shown->isVisible() && shown->text() == QLatin1String(text))
                return *shown;
        }
        throw std::runtime_error(std::string("the inspector shows no ") + text);
    };
    const auto inWindow = [this](QWidget& widget, const QRect& area) {
        return QRect(widget.mapTo(window.data(), area.topLeft()), area.size());
    };
    const auto color = [](ColorToken token, Appearance appearance) {
        const Rgba rgba = ColorTable::color(token, appearance);
        return QColor(rgba.red, rgba.green, rgba.blue);
    };
    for (const Appearance appearance : { Appearance::dark, Appearance::light }) {
        const std::string name = appearance == Appearance::dark ? "dark" : "light";
        settings->set("theme", name);
        settle();
        QApplication::processEvents();
        ASSERT_EQ(QtTheme::appearance(), appearance);

        const QImage picture = test::grabbed(*window);
        auto& sidebar = child<SidebarRowsWidget>();
        const Rect row = sidebar.rows().rowFrame(0, sidebar.width());
        const QRect sidebarRow = inWindow(sidebar, QRectF(row.x, row.y, row.width, row.height).toAlignedRect());
        auto& header = child<DayHeaderWidget>();
        const QRect title = inWindow(header,
            QRect(static_cast<int>(DayHeader::leading), static_cast<int>(DayHeader::top), header.navigation()->x(),
                header.height() - static_cast<int>(DayHeader::top + DayHeader::bottom)));
        auto* toolbar = window->findChild<QToolBar*>();
        ASSERT_NE(toolbar, nullptr);
        QWidget& monitor = *toolbar->widgetForAction(toolbar->actions().back());
        QWidget& contextName = *inspector->sections()->titleName();
        QWidget& latest = label("Moving the best lines into one draft");
        QWidget& session = label("Outline");

        EXPECT_TRUE(test::near(test::background(picture, inWindow(*sidebar.parentWidget(), sidebar.parentWidget()->rect())),
            color(ColorToken::background, appearance)))
            << name;
        for (const auto& [place, area] : std::vector<std::pair<const char*, QRect>> { { "sidebar row", sidebarRow },
                 { "day title", title }, { "toolbar button", inWindow(monitor, monitor.rect()) },
                 { "inspector name", inWindow(contextName, contextName.rect()) }, { "latest step", inWindow(latest, latest.rect()) },
                 { "session name", inWindow(session, session.rect()) } })
            EXPECT_GT(test::inkContrast(picture, area), 4.5) << place << " in " << name;

        const QImage sheetPicture = test::grabbed(*sheet);
        const Rect sheetTitle = sheet->currentLayout().title;
        const QRect titleArea = QRectF(sheetTitle.x, sheetTitle.y, sheetTitle.width, sheetTitle.height).toAlignedRect();
        EXPECT_TRUE(test::near(test::background(sheetPicture, sheetPicture.rect()), color(ColorToken::sheetBackground, appearance)))
            << name;
        EXPECT_GT(test::inkContrast(sheetPicture, titleArea), 4.5) << "sheet title in " << name;
        test::keepPicture(*window, "THEME_PICTURES", "main-window-" + name);
        test::keepPicture(*sheet, "THEME_PICTURES", "rename-sheet-" + name);
    }
}

} // namespace
} // namespace quorvel

#include <cmath>
#include <cstdint>
#include <numeric>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>

#include "AppSupport/CoalescedWork.hpp"
#include "ContextCore/Text/LocalizedString.hpp"
#include "ContextStorage/FrameDatabase.hpp"
#include "SharedUI/ContextEditing/ContextReturnButtonWidget.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Foundation/VirtualClock.hpp"
#include "Platform/X11/FocusReturn.hpp"
#include "Platform/Settings/NumberPair.hpp"
#include "QuorvelHelper/Monitor/ContextMonitorCellDelegate.hpp"
#include "QuorvelHelper/Monitor/ContextMonitorChartRowWidget.hpp"
#include "QuorvelHelper/Monitor/ContextMonitorColumns.hpp"
#include "QuorvelHelper/Monitor/ContextMonitorCornerLineWidget.hpp"
#include "QuorvelHelper/Monitor/ContextMonitorFlowBarWidget.hpp"
#include "CapturePolicy/CaptureSettings.hpp"
#include "SharedUI/FlowBar/FlowBarDisplay.hpp"
#include "SharedUI/FlowBar/FlowModeState.hpp"
#include "QuorvelHelper/Monitor/ContextMonitorContent.hpp"
#include "QuorvelHelper/Monitor/ContextMonitorState.hpp"
#include "QuorvelHelper/Monitor/ContextMonitorTableModel.hpp"
#include "QuorvelHelper/Monitor/ContextMonitorWindow.hpp"
#include "QuorvelHelper/Monitor/ContextMonitorWindowFrame.hpp"
#include "SharedUI/Contexts/OpenContextWatcher.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Shortcuts/ShortcutStore.hpp"
#include "ContextStorage/ContextSettings.hpp"
#include "tests/ContextStorage/StoreFixture.hpp"
#include "tests/SharedUI/PixelProbe.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"
#include "SharedUI/Language/QtLanguage.hpp"

namespace quorvel {
namespace {

using SectionKind = ContextMonitorState::Section::Kind;

// The app the user used last, as the window system would tell.
class RecordingFocus final : public FocusReturn {
public:
    std::optional<std::uint32_t> returnWindow() override { return usedLast; }
    bool isOwnWindowActive() override { return ownActive; }
    bool activate(std::uint32_t window) override
    {
        activated.push_back(window);
        return true;
    }

    std::optional<std::uint32_t> usedLast = 42;
    bool ownActive = true;
    std::vector<std::uint32_t> activated;
};

class ContextMonitorWindowTest : public test::StoreFixture {
protected:
    ContextMonitorWindowTest()
    {
        now = Date(1'700'049'600);
        insertContext({ .id = 1, .name = "Quarterly report", .lastActivityAt = now.secondsSince1970() - 30,
            .pinned = true, .about = "Numbers for the board" });
        insertContext({ .id = 2, .productivity = "unproductive", .name = "News",
            .lastActivityAt = now.secondsSince1970() - 300 });
        insertContext({ .id = 3, .name = "Release notes", .lastActivityAt = now.secondsSince1970() - 60 });
        insertContext({ .id = 8, .name = "Tax forms", .status = "closed", .lastActivityAt = 1'699'000'000 });
        watcher->requestRefresh();
        EXPECT_TRUE(test::runMainExecutorUntil([this] { return !watcher->isReloading(); }));
    }
    ~ContextMonitorWindowTest() override { QtTheme::apply(Appearance::light); }

    void settle()
    {
        EXPECT_TRUE(test::runMainExecutorUntil([this] {
            QApplication::processEvents();
            return window.content() && window.content()->model().rowCount() >= 3;
        }));
    }

    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>(Date(1'700'049'600));
    std::shared_ptr<OpenContextWatcher> watcher = OpenContextWatcher::make(
        { store, center, settings, clock, [] { return AppCalendar("en_US", "UTC"); }, {} }, MainExecutor::get());
    std::shared_ptr<RecordingFocus> focus = std::make_shared<RecordingFocus>();
    FlowState flowState;
    std::shared_ptr<FlowModeState> flow = std::make_shared<FlowModeState>(FlowModeState::Sources { settings, nullptr, center,
        [this] { return flowState; }, [](bool) { return true; }, [](UsageEvent) {} });
    std::vector<UsageEvent> events;
    std::vector<std::string> returned; // the apps the user was taken back to
    int closes = 0;
    AppLanguage::Resolved language = AppLanguage::Resolved::english;
    ShortcutStore shortcuts { { settings, center } };
    ContextMonitorWindow window { { watcher, store, center, settings, nullptr,
        { .store = [this] { return store; },
            .track = [this](UsageEvent event) { events.push_back(std::move(event)); },
            .executor = MainExecutor::get(),
            .now = [this] { return now; },
            .fail = {} },
        focus, nullptr, &shortcuts, {}, [this] { return language; }, [this] { ++closes; },
        [] { return AppCalendar("en_US", "UTC"); },
        [this](const WorkEnvironment& environment) {
            returned.push_back(environment.bundleID);
            return true;
        },
        [](const WorkEnvironment&) {}, [](const std::string& bundleID) { return bundleID != "com.example.gone"; }, flow,
        nullptr, nullptr } };
};

TEST_F(ContextMonitorWindowTest, OpensOnceAndHandsTheKeyboardBackOnClose)
{
    window.showMonitor(UsageEvent::MonitorSource::mainWindow);
    const ContextMonitorContent* first = window.content();
    window.showMonitor(UsageEvent::MonitorSource::menuBar); // only brought forward
    EXPECT_EQ(window.content(), first);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], UsageEvent(UsageEvent::ContextMonitorOpened { UsageEvent::MonitorSource::mainWindow }));
    settle();

    // The app the keyboard goes back to is the one used last, not the one in front at the opening.
    focus->usedLast = 43;
    window.close();
    EXPECT_FALSE(window.isOpen());
    EXPECT_EQ(focus->activated, std::vector<std::uint32_t> { 43 });
    EXPECT_TRUE(NumberPair::get(*settings, ContextMonitorWindow::sizeKey));
    ASSERT_TRUE(test::runMainExecutorUntil([this] {
        QApplication::processEvents();
        return closes == 1;
    }));

    // Closed while another program had the keyboard: it stays there.
    focus->ownActive = false;
    window.showMonitor(UsageEvent::MonitorSource::shortcut);
    EXPECT_NE(window.content(), nullptr);
    EXPECT_EQ(events.size(), 2u);
    window.close();
    EXPECT_EQ(focus->activated.size(), 1u);

    // No app was used besides the helper: the keyboard stays.
    focus->ownActive = true;
    focus->usedLast.reset();
    window.showMonitor(UsageEvent::MonitorSource::shortcut);
    window.close();
    EXPECT_EQ(focus->activated.size(), 1u);
}

// The minute's refresh and every change of the contexts reload the rows: a list scrolled down
// stays where the user left it.
TEST_F(ContextMonitorWindowTest, TheListKeepsItsPlaceWhenItsRowsAreReloaded)
{
    const auto addContext = [this](std::int64_t id) {
        insertContext({ .id = id, .name = "Context " + std::to_string(id), .lastActivityAt = now.secondsSince1970() - 600 });
        watcher->requestRefresh();
    };
    const auto listed = [this] {
        const auto& model = window.content()->model();
        int rows = 0;
        for (int section = 0; section < model.rowCount(); ++section)
            rows += model.rowCount(model.index(section, 0));
        return rows;
    };
    const auto listedReach = [&](int count) {
        return test::runMainExecutorUntil([&] {
            QApplication::processEvents();
            return listed() >= count;
        });
    };
    for (std::int64_t id = 100; id < 140; ++id)
        addContext(id);
    window.showMonitor(UsageEvent::MonitorSource::mainWindow);
    settle();
    ASSERT_TRUE(listedReach(43)) << listed(); // with the fixture's three
    const int before = listed();
    QScrollBar& bar = *window.content()->table().verticalScrollBar();
    ASSERT_GT(bar.maximum(), 10);
    bar.setValue(bar.maximum() / 2);
    const int scrolled = bar.value();

    addContext(140);
    ASSERT_TRUE(listedReach(before + 1)) << listed();
    EXPECT_EQ(bar.value(), scrolled);
}

TEST_F(ContextMonitorWindowTest, OpensAtTheSavedSizeWithinTheLimits)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const std::vector<std::pair<std::pair<double, double>, QSize>> cases {
        { { 500, 300 }, QSize(720, 440) },
        { { 3000, 2000 }, available.size() },
    };
    for (const auto& [saved, size] : cases) {
        NumberPair::set(*settings, ContextMonitorWindow::sizeKey, saved.first, saved.second);
        window.showMonitor(UsageEvent::MonitorSource::menuBar);
        EXPECT_EQ(window.size(), size) << saved.first;
        const QPoint offCentre = window.geometry().center() - available.center();
        EXPECT_LE(offCentre.manhattanLength(), 4) << saved.first; // frame margins of the platform aside
        window.close();
    }
}

TEST_F(ContextMonitorWindowTest, ColumnWidthsAreKeptAndUnreadableOnesIgnored)
{
    using Widths = ContextMonitorColumns::Widths;
    settings->set(ContextMonitorColumns::settingsKey, Bytes { 'x', '{' });
    window.showMonitor(UsageEvent::MonitorSource::menuBar);
    settle();
    const auto shown = [this] {
        Widths widths {};
        for (int column = 0; column < ContextMonitorTableModel::count; ++column)
            widths[column] = window.content()->table().header()->sectionSize(column);
        return widths;
    };
    const auto fitted = [this](const Widths& own) {
        return ContextMonitorColumns::shownWidths(own, window.content()->table().viewport()->width());
    };
    EXPECT_EQ(shown(), fitted(ContextMonitorColumns::startWidths));

    window.content()->table().header()->resizeSection(ContextMonitorTableModel::doing, 240);
    const auto saved = ContextMonitorColumns::savedWidths(*settings);
    EXPECT_EQ(saved.at("doing"), 240);
    EXPECT_EQ(saved.at("name"), 200);
    window.close();

    window.showMonitor(UsageEvent::MonitorSource::menuBar);
    settle();
    EXPECT_EQ(shown(), fitted({ 200, 240, 92, 90, 86, 110, 74 }));
    window.close();
}

TEST_F(ContextMonitorWindowTest, TheDoingColumnFillsTheRoomTheOthersLeaveAndKeepsItsOwnWidth)
{
    const std::string narrow
        = R"({"name":120,"doing":160,"project":60,"productivity":50,"spentTime":72,"lastActivity":72,"return":74})";
    for (const auto& [appearance, chosen] : { std::pair { Appearance::light, AppLanguage::Resolved::english },
             std::pair { Appearance::dark, AppLanguage::Resolved::korean } }) {
        QtTheme::apply(appearance);
        language = chosen;
        settings->set(ContextMonitorColumns::settingsKey, Bytes(narrow.begin(), narrow.end()));
        window.showMonitor(UsageEvent::MonitorSource::menuBar);
        settle();
        QTreeView& table = window.content()->table();
        QHeaderView* header = table.header();
        const int doing = ContextMonitorTableModel::doing;
        const int last = ContextMonitorTableModel::returnColumn;
        // The columns end at the table's right edge: no empty band after them.
        EXPECT_EQ(header->sectionViewportPosition(last) + header->sectionSize(last), table.viewport()->width());
        EXPECT_GT(header->sectionSize(doing), 160);
        test::keepPicture(window, "MONITOR_PICTURES",
            std::string("monitor-columns-") + (appearance == Appearance::dark ? "dark" : "light"));

        // A wider column leaves less room; the one the user gave the doing column is what is kept.
        header->resizeSection(ContextMonitorTableModel::name, 220);
        EXPECT_EQ(header->sectionViewportPosition(last) + header->sectionSize(last), table.viewport()->width());
        EXPECT_EQ(ContextMonitorColumns::savedWidths(*settings).at("doing"), 160);
        EXPECT_EQ(ContextMonitorColumns::savedWidths(*settings).at("name"), 220);
        window.close();
    }
    QtTheme::apply(Appearance::light);
}

// The columns as a table of each width shows them: the doing column takes the room left or gives
// room back first, the others give in proportion to what they have above their minimums, and a
// column the user is resizing gives last. Every column stays in view down to the minimums' sum.
TEST(ContextMonitorColumnsTest, TheColumnsFitTheTablesWidth)
{
    using Widths = ContextMonitorColumns::Widths;
    const Widths start { 200, 160, 92, 90, 86, 110, 74 }; // 812 together
    const Widths minimums { 120, 120, 60, 50, 72, 72, 74 }; // 568
    const auto sum = [](const Widths& widths) { return std::accumulate(widths.begin(), widths.end(), 0); };
    struct Case {
        const char* what;
        Widths own;
        int table;
        std::optional<int> held;
        Widths shown;
    };
    const Case cases[] {
        { "room left: the doing column takes it", start, 900, {}, { 200, 248, 92, 90, 86, 110, 74 } },
        { "exactly as wide", start, 812, {}, start },
        // The window's minimum less its frame and a scroll bar: doing gives its 40, the others 72.
        { "narrower: doing first, then the others", start, 700, {}, { 171, 120, 80, 76, 82, 97, 74 } },
        { "narrower than every minimum", start, 500, {}, minimums },
        { "the user widens the name", { 400, 160, 92, 90, 86, 110, 74 }, 900, 0, { 400, 120, 73, 67, 78, 88, 74 } },
        { "past all the room there is", { 800, 160, 92, 90, 86, 110, 74 }, 720, 0, { 272, 120, 60, 50, 72, 72, 74 } },
        { "the user widens the doing column", { 200, 400, 92, 90, 86, 110, 74 }, 900, 1,
            { 140, 400, 68, 60, 76, 82, 74 } },
    };
    for (const auto& [what, own, table, held, shown] : cases) {
        const Widths fitted = ContextMonitorColumns::shownWidths(own, table, held);
        EXPECT_EQ(fitted, shown) << what;
        EXPECT_EQ(sum(fitted), std::max(table, sum(minimums))) << what;
        for (std::size_t column = 0; column < fitted.size(); ++column)
            EXPECT_GE(fitted[column], minimums[column]) << what << " " << column;
    }
}

TEST_F(ContextMonitorWindowTest, ADividerDoubleClickFitsTheColumnUnlessThePointerMoved)
{
    window.showMonitor(UsageEvent::MonitorSource::menuBar);
    settle();
    QHeaderView* header = window.content()->table().header();
    const int doing = ContextMonitorTableModel::doing;
    const auto send = [header](QEvent::Type type, double x, Qt::MouseButtons buttons) {
        const QPointF at(x, header->height() / 2.0);
        QMouseEvent event(type, at, header->viewport()->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(header->viewport(), &event);
    };
    // As wide as the table leaves room for beside the other columns' minimums.
    const auto doubleClickDivider = [&](double move) {
        header->resizeSection(doing, 300);
        const double divider = header->sectionViewportPosition(doing) + 300;
        send(QEvent::MouseButtonDblClick, divider - 1, Qt::LeftButton);
        send(QEvent::MouseMove, divider - 1 + move, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, divider - 1 + move, Qt::NoButton);
        return header->sectionSize(doing);
    };

    const int fitted = doubleClickDivider(0);
    EXPECT_LT(fitted, 300); // "Numbers for the board" needs far less
    EXPECT_GE(fitted, 120); // the column's minimum
    EXPECT_EQ(doubleClickDivider(2), fitted);
    EXPECT_EQ(doubleClickDivider(3), 300); // a drag fits nothing

    // A double click away from any divider changes nothing.
    header->resizeSection(doing, 300);
    send(QEvent::MouseButtonDblClick, header->sectionViewportPosition(doing) + 200, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, header->sectionViewportPosition(doing) + 200, Qt::NoButton);
    EXPECT_EQ(header->sectionSize(doing), 300);
    window.close();
}

// Fitted to its content, the name column shows every name whole, the marks beside them and the
// rows' indentation counted.
TEST_F(ContextMonitorWindowTest, AFittedNameColumnShowsEveryNameWhole)
{
    insertContext({ .id = 4, .name = "Backend engineer interview loop", .lastActivityAt = now.secondsSince1970() - 90,
        .pinned = true });
    watcher->requestRefresh();
    ASSERT_TRUE(test::runMainExecutorUntil([this] { return !watcher->isReloading(); }));
    window.showMonitor(UsageEvent::MonitorSource::menuBar);
    settle();
    QTreeView& table = window.content()->table();
    QHeaderView* header = table.header();
    const int name = ContextMonitorTableModel::name;
    header->resizeSection(name, 120);
    const double divider = header->sectionViewportPosition(name) + 120 - 1;
    for (const auto& [type, buttons] : { std::pair { QEvent::MouseButtonDblClick, Qt::MouseButtons(Qt::LeftButton) },
             std::pair { QEvent::MouseButtonRelease, Qt::MouseButtons(Qt::NoButton) } }) {
        const QPointF at(divider, header->height() / 2.0);
        QMouseEvent event(type, at, header->viewport()->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(header->viewport(), &event);
    }
    QApplication::processEvents();
    ASSERT_GT(header->sectionSize(name), 120);

    const auto* delegate = dynamic_cast<const ContextMonitorCellDelegate*>(table.itemDelegate());
    ASSERT_NE(delegate, nullptr);
    int names = 0;
    const auto& model = window.content()->model();
    for (int section = 0; section < model.rowCount(); ++section) {
        const QModelIndex parent = model.index(section, 0);
        for (int row = 0; row < model.rowCount(parent); ++row) {
            const QModelIndex index = model.index(row, name, parent);
            const ContextMonitorRow* shown = model.row(index);
            if (!shown || !table.visualRect(index).isValid())
                continue;
            QStyleOptionViewItem option;
            option.initFrom(table.viewport());
            option.font = table.font();
            option.rect = table.visualRect(index);
            EXPECT_EQ(delegate->shownName(option, index).toStdString(), shown->context.name);
            ++names;
        }
    }
    EXPECT_GE(names, 4);
    window.close();
}

// At the window's smallest size, in either language and appearance, the table shows every column
// whole, without a horizontal scroll bar, and every row is at least 34 points tall.
TEST_F(ContextMonitorWindowTest, AtItsSmallestSizeEveryColumnIsInViewAndTheRowsAreFullHeight)
{
    for (const auto& [appearance, chosen, name] :
        { std::tuple { Appearance::light, AppLanguage::Resolved::english, "light-en" },
            std::tuple { Appearance::dark, AppLanguage::Resolved::korean, "dark-ko" } }) {
        QtTheme::apply(appearance);
        language = chosen;
        QtLanguage::apply(chosen);
        NumberPair::set(*settings, ContextMonitorWindow::sizeKey, 720, 440);
        window.showMonitor(UsageEvent::MonitorSource::menuBar);
        settle();
        ASSERT_EQ(window.size(), QSize(720, 440));
        QTreeView& table = window.content()->table();
        const auto fits = [&] {
            QApplication::processEvents();
            const QHeaderView* header = table.header();
            const int last = ContextMonitorTableModel::returnColumn;
            return !table.horizontalScrollBar()->isVisible()
                && header->sectionViewportPosition(0) == 0
                && header->sectionViewportPosition(last) + header->sectionSize(last) == table.viewport()->width();
        };
        EXPECT_TRUE(fits()) << name;
        const auto& model = window.content()->model();
        int rows = 0;
        for (int section = 0; section < model.rowCount(); ++section) {
            const QModelIndex parent = model.index(section, 0);
            for (int row = 0; row < model.rowCount(parent); ++row, ++rows)
                EXPECT_GE(table.visualRect(model.index(row, 0, parent)).height(), 34) << name;
        }
        EXPECT_EQ(rows, 3);
        test::keepPicture(window, "MONITOR_PICTURES", std::string("monitor-smallest-") + name);

        // Wider, then back at the smallest: the columns follow every size.
        for (const QSize size : { QSize(800, 500), QSize(720, 440) }) {
            window.resize(size);
            EXPECT_TRUE(fits()) << name << " " << size.width();
        }
        window.close();
    }
    QtLanguage::apply(AppLanguage::Resolved::english);
    QtTheme::apply(Appearance::light);
}

// The detected and pinned marks beside a name tell what they are in a tooltip, and are read out
// with the name.
TEST_F(ContextMonitorWindowTest, TheMarksBesideANameSayWhatTheyAre)
{
    window.showMonitor(UsageEvent::MonitorSource::menuBar);
    settle();
    QTreeView& table = window.content()->table();
    const auto& model = window.content()->model();
    const QModelIndex index = model.indexOf(1).siblingAtColumn(ContextMonitorTableModel::name);
    ASSERT_TRUE(index.isValid());
    const std::string detected = localizedString("contextMarkDetected", language);
    const std::string pinned = localizedString("contextMarkPinned", language);
    EXPECT_EQ(model.data(index, Qt::AccessibleTextRole).toString().toStdString(),
        detected + ", Quarterly report, " + pinned);
    EXPECT_EQ(model.data(model.indexOf(3).siblingAtColumn(ContextMonitorTableModel::name), Qt::AccessibleTextRole)
                  .toString()
                  .toStdString(),
        detected + ", Release notes");

    const auto* delegate = dynamic_cast<const ContextMonitorCellDelegate*>(table.itemDelegate());
    ASSERT_NE(delegate, nullptr);
    QStyleOptionViewItem option;
    option.initFrom(table.viewport());
    option.font = table.font();
    option.rect = table.visualRect(index);
    const ContextNameLine line = delegate->nameLine(option, index);
    ASSERT_EQ(line.marks.size(), 2u);
    const auto hover = [&](QPointF at) {
        QToolTip::hideText();
        EXPECT_TRUE(test::runMainExecutorUntil([] {
            QApplication::processEvents();
            return !QToolTip::isVisible();
        }));
        QHelpEvent help(QEvent::ToolTip, at.toPoint(), table.viewport()->mapToGlobal(at.toPoint()));
        QApplication::sendEvent(table.viewport(), &help);
        // Plain text in the tooltip's rich text, its spaces kept as non-breaking ones.
        return QToolTip::isVisible() ? QToolTip::text().replace(QChar::Nbsp, ' ') : QString();
    };
    const auto centre = [](const Rect& frame) { return QPointF(frame.x + frame.width / 2, frame.y + frame.height / 2); };
    for (const auto& [mark, frame] : line.marks) {
        const QString shown = hover(centre(frame));
        EXPECT_TRUE(shown.contains(QString::fromStdString(ContextNameLine::accessibleName(mark, language)))) << shown.toStdString();
        if (mark == ContextNameLine::Mark::pinned) {
            EXPECT_TRUE(shown.contains(QString::fromStdString(localizedString("pinnedMeaning", language))));
        }
    }
    EXPECT_TRUE(hover(centre(line.name)).isEmpty()); // the name itself has none
    QToolTip::hideText();
    window.close();
}

// The table frames neither its current group header nor its current row, also once keys moved
// the focus: as the system's tables, it shows the selection alone.
TEST_F(ContextMonitorWindowTest, NoRowOrGroupHeaderDrawsAKeyboardFocusFrame)
{
    window.showMonitor(UsageEvent::MonitorSource::menuBar);
    settle();
    QTreeView& table = window.content()->table();
    const auto& model = window.content()->model();
    table.window()->setAttribute(Qt::WA_KeyboardFocusChange);
    table.window()->activateWindow();
    table.setFocus();
    ASSERT_TRUE(test::runMainExecutorUntil([&] {
        QApplication::processEvents();
        return table.hasFocus();
    }));
    table.clearSelection();
    for (const QModelIndex& current : { model.index(0, 0), model.indexOf(1).siblingAtColumn(ContextMonitorTableModel::doing) }) {
        ASSERT_TRUE(current.isValid());
        table.selectionModel()->clearCurrentIndex();
        const QImage unframed = table.viewport()->grab().toImage();
        table.selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
        ASSERT_EQ(table.currentIndex(), current);
        EXPECT_TRUE(table.viewport()->grab().toImage() == unframed) << "the current " << (current.parent().isValid() ? "row" : "group header");
    }
    window.close();
}

TEST_F(ContextMonitorWindowTest, TheUsersKeysAreOffWhileTheNewContextSheetIsUp)
{
    ContextSettings::saveShortcut(GlobalShortcut { 13, { GlobalShortcut::Modifiers::command } },
        ShortcutAction::monitorClose, *settings); // W
    shortcuts.reload();
    const auto closeKey = shortcuts.keyboardShortcut(ShortcutAction::monitorClose);
    ASSERT_TRUE(closeKey);
    window.showMonitor(UsageEvent::MonitorSource::menuBar);
    settle();
    const auto holders = [this](const QKeySequence& key) {
        int count = 0;
        for (const QAction* action : window.content()->findChildren<QAction*>())
            count += action->shortcut() == key ? 1 : 0;
        return count;
    };
    EXPECT_EQ(holders(*closeKey), 1); // the close key, not the toolbar's close button
    window.content()->state().setAddingContext(true);
    EXPECT_EQ(holders(*closeKey), 0);
    window.content()->state().setAddingContext(false);
    EXPECT_EQ(holders(*closeKey), 1);
    window.close();
}

TEST_F(ContextMonitorWindowTest, TheChartRowFollowsItsSwitchesAndAnOutOfRangeBudgetCountsAsThree)
{
    namespace Keys = ContextSettings::Keys;
    const std::vector<std::pair<std::int64_t, int>> budgets { { 0, 3 }, { 11, 3 }, { 5, 5 } };
    for (const auto& [stored, used] : budgets) {
        settings->set(Keys::productiveBudget, stored);
        window.showMonitor(UsageEvent::MonitorSource::menuBar);
        settle();
        const auto& row = window.content()->chartRow().row();
        EXPECT_EQ(row.openCount.budget, used) << stored;
        EXPECT_EQ(row.openCount.current, 2) << stored; // the two productive contexts open
        window.close();
    }

    window.showMonitor(UsageEvent::MonitorSource::menuBar);
    settle();
    EXPECT_TRUE(window.content()->chartRow().isVisibleTo(window.content()));
    for (const auto key : { Keys::monitorShowsOpenContexts, Keys::monitorShowsHourly, Keys::monitorShowsDayShare })
        settings->set(key, false);
    EXPECT_TRUE(test::runMainExecutorUntil([this] {
        QApplication::processEvents();
        return !window.content()->chartRow().isVisibleTo(window.content());
    }));
    window.close();
}

TEST_F(ContextMonitorWindowTest, ARowReturnsToItsWorkOnlyWhenItsAppIsInstalled)
{
    FrameDatabase frames(storeFile, [](const std::string& bundleID) { return "Name of " + bundleID; });
    const double at = now.secondsSince1970() - 600;
    for (const auto& [offset, bundleID] : { std::pair { 0, "org.example.editor" }, std::pair { 10, "com.example.gone" } }) {
        FrameDatabase::Frame frame;
        frame.capturedAt = Date(at + offset);
        frame.segmentPath = "/s/1";
        frame.bundleID = bundleID;
        frames.insertFrame(frame);
    }
    const auto app = [this](const std::string& bundleID) {
        return *value("SELECT id FROM apps WHERE bundle_id = '" + bundleID + "'");
    };
    insertJudgment(1, at, 1, true, app("org.example.editor"));
    insertJudgment(2, at + 10, 3, true, app("com.example.gone"));
    watcher->requestRefresh();
    ASSERT_TRUE(test::runMainExecutorUntil([this] { return watcher->environments().size() == 2; }));

    window.showMonitor(UsageEvent::MonitorSource::menuBar);
    settle();
    auto& model = window.content()->model();
    auto& table = window.content()->table();
    const auto button = [&](std::int64_t id) {
        QWidget* cell = table.indexWidget(model.indexOf(id).siblingAtColumn(ContextMonitorTableModel::Column::returnColumn));
        return cell ? cell->findChild<ContextReturnButtonWidget*>() : nullptr;
    };
    ASSERT_NE(button(1), nullptr);
    EXPECT_EQ(button(1)->bundleID(), "org.example.editor");
    EXPECT_EQ(button(3), nullptr); // its app is gone
    EXPECT_EQ(button(2), nullptr); // nothing known

    const QPointF centre = QRectF(button(1)->rect()).center();
    for (const auto type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
        QMouseEvent click(type, centre, button(1)->mapToGlobal(centre), Qt::LeftButton,
            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(button(1), &click);
    }
    EXPECT_EQ(returned, std::vector<std::string> { "org.example.editor" });
    EXPECT_EQ(events.back(), UsageEvent { UsageEvent::ContextReturned { UsageEvent::ReturnSource::contextMonitor } });

    // The return key takes the one selected row back, and nothing else.
    QAction* returnKey = nullptr;
    const auto key = shortcuts.keyboardShortcut(ShortcutAction::monitorReturn);
    ASSERT_TRUE(key);
    for (QAction* action : window.content()->findChildren<QAction*>())
        if (action->shortcut() == *key)
            returnKey = action;
    ASSERT_NE(returnKey, nullptr);
    const std::vector<std::pair<std::set<std::int64_t>, bool>> selections { { { 1 }, true }, { { 3 }, false },
        { { 1, 3 }, false } };
    for (const auto& [selection, enabled] : selections) {
        window.content()->state().setSelection(selection);
        EXPECT_EQ(returnKey->isEnabled(), enabled) << selection.size();
    }
    window.content()->state().setSelection({ 1 });
    returnKey->trigger();
    EXPECT_EQ(returned.size(), 2u);
    window.close();
}

// Scroll bars only while there is something to scroll: a few rows whose columns fit in the window
// of its first size take none; a vertical bar shows with the header's line across its corner.
TEST_F(ContextMonitorWindowTest, TheHeaderLineCrossesTheScrollBarCornerAndNoStripesFollowTheLastRow)
{
    window.showMonitor(UsageEvent::MonitorSource::menuBar);
    settle();
    QTreeView& table = window.content()->table();
    ContextMonitorCornerLineWidget* line = nullptr;
    for (QWidget* child : table.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (auto* found = dynamic_cast<ContextMonitorCornerLineWidget*>(child))
            line = found;
    ASSERT_NE(line, nullptr);
    const auto lineShown = [&](bool shown) {
        return test::runMainExecutorUntil([&] {
            QApplication::processEvents();
            return line->isVisible() == shown;
        });
    };
    QWidget* monitor = table.window();
    monitor->resize(static_cast<int>(ContextMonitorWindowFrame::defaultSize.width),
        static_cast<int>(ContextMonitorWindowFrame::defaultSize.height));
    for (const auto appearance : { Appearance::light, Appearance::dark }) {
        QtTheme::apply(appearance);
        ASSERT_TRUE(lineShown(false));
        EXPECT_FALSE(table.verticalScrollBar()->isVisible());
        EXPECT_FALSE(table.horizontalScrollBar()->isVisible()) << "every column fits";
        test::keepPicture(*monitor, "MONITOR_PICTURES", std::string("monitor-") + (appearance == Appearance::light ? "light" : "dark"));
    }
    QtTheme::apply(Appearance::light);

    table.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn); // as many rows as need one
    ASSERT_TRUE(lineShown(true));
    const QWidget* bar = table.verticalScrollBar()->parentWidget();
    const QRect header(table.header()->mapTo(&table, QPoint(0, 0)), table.header()->size());
    // The rows stop where the bar starts, so the line runs two points deep, over the bar's top.
    EXPECT_EQ(line->geometry(), QRect(bar->mapTo(&table, QPoint(0, 0)).x(), header.bottom(), bar->width(), 2));
    table.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    EXPECT_TRUE(lineShown(false));

    // Below the last row the table is one plain colour, stripes or not above it.
    const QImage picture = table.viewport()->grab().toImage();
    const QModelIndex last = window.content()->model().index(window.content()->model().rowCount() - 1, 0);
    const int below = table.visualRect(last).bottom() + 1;
    ASSERT_LT(below + 60, picture.height());
    for (const int y : { below + 20, below + 40, below + 60 })
        EXPECT_EQ(picture.pixel(picture.width() / 2, y), picture.pixel(picture.width() / 2, below + 2)) << y;
    window.close();
}

TEST_F(ContextMonitorWindowTest, TheFlowBarStandsInTheToolbarWhileRecordingIsOn)
{
    settings->set(CaptureSettings::recordingEnabledKey, true);
    flow->refresh();
    window.showMonitor(UsageEvent::MonitorSource::menuBar);
    settle();
    ContextMonitorFlowBarWidget* bar = window.content()->flowBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FALSE(bar->content().isOn);
    EXPECT_EQ(bar->content().count, 2);
    window.grab().save("/tmp/context-monitor-flow-off.png");
    // The switch carries its help and its name, not the whole bar: its help shows over the switch.
    const auto turnOn = QString::fromStdString(localizedString("flowModeTurnOn", language));
    EXPECT_EQ(bar->switchButton().accessibleName(), turnOn);
    EXPECT_TRUE(bar->toolTip().isEmpty());
    EXPECT_TRUE(bar->accessibleName().isEmpty());
    const QRect switchArea = bar->switchButton().geometry();
    EXPECT_EQ(switchArea.size(), QSize(28, 28));
    const auto helpAt = [&](QPoint at) {
        QHelpEvent help(QEvent::ToolTip, at, bar->mapToGlobal(at));
        QApplication::sendEvent(bar, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(helpAt(QPoint(bar->width() - 4, bar->height() / 2)), QString());
    EXPECT_EQ(helpAt(switchArea.center()), turnOn);
    QToolTip::hideText();
    const int offWidth = bar->sizeHint().width();
    flowState.phase = FlowState::Phase::on;
    flow->refresh();
    EXPECT_TRUE(bar->content().isOn);
    EXPECT_EQ(bar->switchButton().accessibleName().toStdString(), localizedString("flowModeTurnOff", language));
    // The bar turns with the switch's spring, from its old shape to the new one.
    ASSERT_EQ(bar->transition().running(), FlowBarSpring::switchTurned());
    EXPECT_EQ(bar->sizeHint().width(), offWidth);
    bar->transition().finish();
    EXPECT_EQ(bar->transition().running(), std::nullopt);
    EXPECT_EQ(bar->sizeHint().width(), static_cast<int>(std::ceil(bar->transition().target().layout.size.width)));
    window.grab().save("/tmp/context-monitor-flow-on.png");

    settings->set(CaptureSettings::recordingEnabledKey, false);
    flow->refresh();
    EXPECT_TRUE(test::runMainExecutorUntil([&] {
        QApplication::processEvents();
        return !bar->isVisible();
    }));
    window.close();
}

TEST_F(ContextMonitorWindowTest, TheFlowBarsMenuSwitchesTheFiguresOfEveryFlowBar)
{
    FlowBarDisplay display(settings, center);
    ContextMonitorFlowBarWidget bar({ flow.get(), nullptr, &display, watcher, settings,
        [] { return AppCalendar("en_US", "UTC"); }, [this] { return language; }, [this] { return now; } });
    bar.resize(bar.sizeHint());
    // A right press anywhere on the bar opens the menu; the test reads it and picks "time".
    const auto openAndChoose = [&](Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
        std::vector<std::pair<std::string, bool>> entries;
        QTimer::singleShot(0, [&entries] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            const auto actions = menu->actions();
            for (const QAction* action : actions)
                entries.emplace_back(action->text().toStdString(), action->isChecked());
            menu->close();
            actions.at(1)->trigger();
        });
        const QPointF at(bar.width() - 2, bar.height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, at, bar.mapToGlobal(at), button, button, modifiers);
        QApplication::sendEvent(&bar, &press);
        return entries;
    };
    const auto entries = openAndChoose(Qt::RightButton, Qt::NoModifier);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_TRUE(entries[1].second);
    EXPECT_FALSE(display.values().showsTime);
    EXPECT_FALSE(bar.content().display.showsTime) << "the bar follows at once";
    // A left press with Control opens it too, and nothing else: flow mode stays as it was.
    const bool wasOn = bar.content().isOn;
    EXPECT_FALSE(openAndChoose(Qt::LeftButton, Qt::ControlModifier).at(1).second);
    EXPECT_TRUE(display.values().showsTime);
    EXPECT_EQ(bar.content().isOn, wasOn);
}

TEST_F(ContextMonitorWindowTest, ShowsTheGroupsInTheLanguageAndAppearance)
{
    for (const auto& [appearance, chosen, name] :
        { std::tuple { Appearance::light, AppLanguage::Resolved::english, "light" },
            std::tuple { Appearance::dark, AppLanguage::Resolved::english, "dark" },
            std::tuple { Appearance::light, AppLanguage::Resolved::korean, "korean" } }) {
        QtTheme::apply(appearance);
        language = chosen;
        QtLanguage::apply(chosen);
        EXPECT_EQ(window.windowTitle().toStdString(), localizedString("contextMonitorTitle", chosen));
        window.showMonitor(UsageEvent::MonitorSource::menuBar);
        settle();
        auto& model = window.content()->model();
        ASSERT_EQ(model.rowCount(), 3);
        EXPECT_EQ(model.headerKind(model.index(0, 0)), SectionKind::productive);
        EXPECT_EQ(model.rowCount(model.index(0, 0)), 2);
        EXPECT_EQ(model.headerKind(model.index(2, 0)), SectionKind::closed);
        EXPECT_EQ(model.rowCount(model.index(2, 0)), 0); // collapsed at every opening
        // A screen reader hears whether a header's group is folded.
        const auto description = [&](int row) {
            return model.data(model.index(row, 0), Qt::AccessibleDescriptionRole).toString().toStdString();
        };
        EXPECT_EQ(description(0), localizedString("groupExpanded", chosen));
        EXPECT_EQ(description(2), localizedString("groupCollapsed", chosen));
        window.grab().save(QString("/tmp/context-monitor-%1.png").arg(name));
        window.close();
    }
    QtLanguage::apply(AppLanguage::Resolved::english);
}

} // namespace
} // namespace quorvel

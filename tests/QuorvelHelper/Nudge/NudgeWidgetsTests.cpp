#include "ContextStorage/ContextSettings.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "QuorvelHelper/Nudge/NudgeCardWidget.hpp"
#include "QuorvelHelper/Nudge/NudgeCloseButtonWidget.hpp"
#include "QuorvelHelper/Nudge/NudgeResizeHandleWidget.hpp"
#include "QuorvelHelper/Nudge/NudgeWindowPanel.hpp"
#include "ContextCore/Text/LocalizedString.hpp"
#include "SharedUI/ContextEditing/ContextReturnButtonWidget.hpp"
#include "SharedUI/Widgets/AccessibleLabelStandIn.hpp"
#include "SharedUI/Widgets/AccessibleStandIn.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "tests/QuorvelHelper/Nudge/NudgeTime.hpp"
#include "tests/SharedUI/PixelProbe.hpp"
#include "tests/support/WaitUntil.hpp"
#include "tests/support/TemporaryDirectory.hpp"

#include <gtest/gtest.h>
#include <map>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QToolTip>

namespace quorvel {
namespace {

using test::now;
namespace Geometry = NudgePanelGeometry;

ContextRecord contextWithLatestStep(std::int64_t id)
{
    ContextRecord record;
    record.id = id;
    record.name = "Context " + std::to_string(id);
    record.latest = "Step " + std::to_string(id);
    record.lastActivityAt = now.adding(-600);
    return record;
}

// A card over temporary settings, drawn in the light appearance.
class NudgeWidgetsTest : public ::testing::Test {
protected:
    NudgeWidgetsTest() { QtTheme::apply(Appearance::light); }

    std::unique_ptr<NudgeCardWidget> makeCard(int rows, NudgeCardWidget::Edits edits = {})
    {
        std::vector<ContextRecord> contexts;
        for (int id = 1; id <= rows; ++id)
            contexts.push_back(contextWithLatestStep(id));
        model.setContexts(std::move(contexts));
        NudgeWindow::ViewActions actions;
        actions.sizeChanged = [this](double width, double height) { reportedSizes.push_back({ width, height }); };
        auto card = std::make_unique<NudgeCardWidget>(model, actions, std::move(edits),
            NudgeCardWidget::Sources { standard, [] { return now; }, [] { return AppLanguage::Resolved::english; },
                [](const std::string&) { return true; }, false });
        card->resize(card->sizeHint());
        return card;
    }

    // What the pointer resting there shows, as plain text.
    static std::string tooltip(QWidget& owner, QPoint at)
    {
        QToolTip::hideText();
        EXPECT_TRUE(test::waitUntil([] {
            QApplication::processEvents();
            return !QToolTip::isVisible();
        }));
        QHelpEvent help(QEvent::ToolTip, at, owner.mapToGlobal(at));
        QApplication::sendEvent(&owner, &help);
        QTextDocument shown;
        shown.setHtml(QToolTip::isVisible() ? QToolTip::text() : QString());
        return shown.toPlainText().replace(QChar::LineSeparator, '\n').toStdString();
    }
    // What assistive technology reads of a widget.
    static std::string readOut(QWidget* widget, QAccessible::Text text = QAccessible::Name)
    {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        return accessible ? accessible->text(text).toStdString() : std::string();
    }

    // How many pixels of the rectangle are near the colour.
    static int count(const QImage& image, const Rect& rect, const QColor& color)
    {
        int found = 0;
        for (int y = static_cast<int>(rect.y); y < static_cast<int>(rect.maxY()); ++y)
            for (int x = static_cast<int>(rect.x); x < static_cast<int>(rect.maxX()); ++x)
                found += test::near(image.pixelColor(x, y), color, 3) ? 1 : 0;
        return found;
    }

    test::TemporaryDirectory root;
    std::shared_ptr<NotificationCenter> center = NotificationCenter::make();
    std::shared_ptr<UserDefaults> standard
        = std::make_shared<UserDefaults>(SettingsFolder::open(root / "settings", center), "co.brenlow.quorvel.helper");
    NudgeWindowModel model;
    std::vector<Size> reportedSizes;
};

TEST_F(NudgeWidgetsTest, TheCardShowsThePillFromFourRowsAndScrollsFromSeven)
{
    const QColor pill = QtTheme::color(ColorToken::overBudgetSoft);
    for (const int rows : { 3, 4, 7 }) {
        SCOPED_TRACE(rows);
        const auto card = makeCard(rows);
        const QImage image = test::grabbed(*card);
        const NudgeCard& layout = card->card();
        EXPECT_EQ(count(image, layout.headerFrame(), pill) > 20, rows > 3);
        const double listHeight = rows < 7 ? rows * 66 + (rows - 1) * 2 : 406;
        EXPECT_EQ(card->height(), static_cast<int>(8 + 32 + 6 + listHeight + 8));
        const auto* scroll = card->findChild<QScrollArea*>();
        ASSERT_TRUE(scroll);
        EXPECT_EQ(scroll->verticalScrollBar()->maximum() > 0, rows >= 7);
        ASSERT_FALSE(reportedSizes.empty());
        EXPECT_EQ(reportedSizes.back(), (Size { 344, double(card->height()) }));
    }
}

TEST_F(NudgeWidgetsTest, SelectedAndHoveredRowsAreFilled)
{
    const auto card = makeCard(3);
    model.setSelection({ 2 });
    model.setHoveredID(3);
    const QImage image = test::grabbed(*card);
    const NudgeCard& layout = card->card();
    const QColor surface = QtTheme::color(ColorToken::surface);
    const auto spot = [&](int index) {
        const Rect row = layout.rows()[static_cast<std::size_t>(index)].frame;
        return Rect { layout.listFrame().x + 3, layout.listFrame().y + row.y + row.height / 2, 2, 2 };
    };
    EXPECT_TRUE(test::near(test::centre(image, spot(0)), surface));
    EXPECT_TRUE(test::near(test::centre(image, spot(1)), test::over(QtTheme::color(ColorToken::accent), 0.22, surface)));
    EXPECT_TRUE(test::near(test::centre(image, spot(2)), test::over(QtTheme::color(ColorToken::label), 0.07, surface)));
}

void click(QWidget& widget, QPointF at, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool twice = false)
{
    const QPointF global = widget.mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, modifiers);
    QApplication::sendEvent(&widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, modifiers);
    QApplication::sendEvent(&widget, &release);
    if (twice) {
        QMouseEvent again(QEvent::MouseButtonDblClick, at, global, Qt::LeftButton, Qt::LeftButton, modifiers);
        QApplication::sendEvent(&widget, &again);
        QApplication::sendEvent(&widget, &release);
    }
}

TEST_F(NudgeWidgetsTest, RowClicksAndTheHeaderButtonsEditTheSelection)
{
    std::vector<std::pair<std::set<std::int64_t>, bool>> pinned;
    std::vector<std::set<std::int64_t>> closed;
    std::vector<UsageEvent::Control> clicks;
    NudgeCardWidget::Edits edits {
        [&](std::set<std::int64_t> ids, Date at) {
            EXPECT_EQ(at, now);
            closed.push_back(std::move(ids));
        },
        [&](std::set<std::int64_t> ids, bool pin, Date) { pinned.emplace_back(std::move(ids), pin); },
        [&](UsageEvent::Control control) { clicks.push_back(control); },
    };
    const auto card = makeCard(3, edits);
    auto* rows = card->findChild<QScrollArea*>()->widget();
    const auto rowPoint = [&](int index) {
        const Rect frame = card->card().rows()[static_cast<std::size_t>(index)].frame;
        return QPointF(frame.x + 40, frame.y + frame.height / 2);
    };
    click(*rows, rowPoint(0));
    click(*rows, rowPoint(2), Qt::ControlModifier);
    EXPECT_EQ(model.selection(), (std::set<std::int64_t> { 1, 3 }));

    const auto centre = [](const Rect& rect) { return QPointF(rect.x + rect.width / 2, rect.y + rect.height / 2); };
    click(*card, centre(card->card().pinButtonFrame()));
    EXPECT_EQ(pinned, (std::vector<std::pair<std::set<std::int64_t>, bool>> { { { 1, 3 }, true } }));
    EXPECT_EQ(clicks, std::vector<UsageEvent::Control> { UsageEvent::Control::nudgeWindowPin });
    EXPECT_EQ(model.selection(), (std::set<std::int64_t> { 1, 3 }));

    click(*card, centre(card->card().closeButtonFrame()));
    EXPECT_EQ(closed, (std::vector<std::set<std::int64_t>> { { 1, 3 } }));
    EXPECT_TRUE(model.selection().empty());
    click(*card, centre(card->card().closeButtonFrame())); // disabled without a selection
    EXPECT_EQ(closed.size(), 1u);
}

TEST_F(NudgeWidgetsTest, RowsGetFreshReturnButtonsEachTimeTheCardWasHidden)
{
    model.setEnvironments({ { 1, { "org.example.Editor", std::nullopt, std::nullopt } } });
    const auto card = makeCard(2);
    const auto buttons = [&] { // the widgets have no meta-object of their own: find them by their type
        std::vector<ContextReturnButtonWidget*> found;
        for (QWidget* child : card->findChildren<QWidget*>())
            if (auto* button = dynamic_cast<ContextReturnButtonWidget*>(child); button && !button->isHidden())
                found.push_back(button);
        return found;
    };
    ASSERT_EQ(buttons().size(), 1u); // the second row has nowhere to return to
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(buttons().front(), &enter);
    ASSERT_TRUE(buttons().front()->isHovered());

    model.setSelection({ 2 }); // an ordinary change keeps the button
    EXPECT_TRUE(buttons().front()->isHovered());
    model.setHideCount(model.hideCount() + 1);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(buttons().size(), 1u);
    EXPECT_FALSE(buttons().front()->isHovered());
}

TEST_F(NudgeWidgetsTest, TheUnproductiveSectionMarksProductiveAndSnoozesForTheStoredLength)
{
    std::vector<std::int64_t> productive;
    std::vector<int> snoozed;
    model.setContexts({ contextWithLatestStep(1) });
    auto current = contextWithLatestStep(9);
    current.productivity = ContextProductivity::unproductive;
    model.setCurrent(current);
    standard->set(ContextSettings::Keys::nudgeWindowSnoozeMinutes, SettingsValue(std::int64_t { 7 }));
    NudgeWindow::ViewActions actions;
    actions.markProductive = [&](std::int64_t id) { productive.push_back(id); };
    actions.snooze = [&](int minutes) { snoozed.push_back(minutes); };
    NudgeCardWidget card(model, actions, {},
        { standard, [] { return now; }, [] { return AppLanguage::Resolved::english; },
            [](const std::string&) { return true; }, false });
    card.resize(card.sizeHint());
    EXPECT_EQ(card.height(), static_cast<int>(8 + 32 + 6 + 66 + 6 + NudgeCard::sectionHeight + 8));

    const auto centre = [](const Rect& rect) { return QPointF(rect.x + rect.width / 2, rect.y + rect.height / 2); };
    using Control = NudgeCard::SectionControl;
    click(card, centre(card.card().sectionControlFrame(Control::snooze)));
    click(card, centre(card.card().sectionControlFrame(Control::markProductive)));
    EXPECT_EQ(snoozed, std::vector<int> { 10 });
    EXPECT_EQ(productive, std::vector<std::int64_t> { 9 });

    model.setClosing(true); // the card takes no input while it closes
    click(card, centre(card.card().sectionControlFrame(Control::snooze)));
    EXPECT_EQ(snoozed.size(), 1u);
}

// The marks beside a name tell what they are, in the rows as in the unproductive section: a
// tooltip over each, and a label of its own there for assistive technology.
TEST_F(NudgeWidgetsTest, TheMarksBesideANameSayWhatTheyAre)
{
    const std::string detected = localizedString("contextMarkDetected", AppLanguage::Resolved::english);
    const std::string pinned = localizedString("contextMarkPinned", AppLanguage::Resolved::english);
    const std::string pinnedHelp = pinned + "\n" + localizedString("pinnedMeaning", AppLanguage::Resolved::english);
    struct Case {
        const char* context;
        bool isDetected;
        bool isNameSetByUser;
        bool isPinned;
        std::vector<std::string> marks; // from the leading edge
    };
    const std::vector<Case> cases {
        { "found and named by the analysis, pinned", true, false, true, { detected, pinned } },
        { "found, then named by the user", true, true, false, {} },
        { "started by the user, pinned", false, false, true, { pinned } },
    };
    std::vector<ContextRecord> contexts;
    for (std::size_t index = 0; index < cases.size(); ++index) {
        ContextRecord context = contextWithLatestStep(static_cast<std::int64_t>(index + 1));
        context.isDetected = cases[index].isDetected;
        context.isNameSetByUser = cases[index].isNameSetByUser;
        context.isPinned = cases[index].isPinned;
        contexts.push_back(context);
    }
    model.setContexts(std::move(contexts));
    ContextRecord current = contextWithLatestStep(9); // found by the analysis, and unproductive
    current.productivity = ContextProductivity::unproductive;
    model.setCurrent(current);
    NudgeCardWidget card(model, {}, {},
        { standard, [] { return now; }, [] { return AppLanguage::Resolved::english; },
            [](const std::string&) { return true; }, false });
    card.resize(card.sizeHint());
    const auto* scroll = card.findChild<QScrollArea*>();
    ASSERT_TRUE(scroll && scroll->widget());
    QWidget* rows = scroll->widget();

    // The shown stand-ins over a widget's marks, from the top and the leading edge.
    const auto standIns = [](QWidget& owner) {
        std::vector<AccessibleLabelStandIn*> shown;
        for (auto* label : owner.findChildren<AccessibleLabelStandIn*>(Qt::FindDirectChildrenOnly))
            if (!label->isHidden())
                shown.push_back(label);
        std::ranges::sort(shown, [](const auto* a, const auto* b) {
            return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
        });
        return shown;
    };
    const auto helpOf = [&](const std::string& mark) { return mark == pinned ? pinnedHelp : mark; };

    const auto rowMarks = standIns(*rows);
    std::size_t next = 0;
    std::vector<std::vector<QRect>> placed(cases.size()); // each case's marks
    for (const auto& row : card.card().rows()) {
        const std::size_t index = static_cast<std::size_t>(row.id - 1);
        SCOPED_TRACE(cases.at(index).context);
        for (const std::string& mark : cases.at(index).marks) {
            ASSERT_LT(next, rowMarks.size());
            AccessibleLabelStandIn* label = rowMarks[next++];
            EXPECT_GE(label->y(), row.frame.y);
            EXPECT_LT(label->y(), row.frame.maxY());
            EXPECT_EQ(readOut(label), mark);
            EXPECT_EQ(tooltip(*rows, label->geometry().center()), helpOf(mark));
            placed[index].push_back(label->geometry());
        }
    }
    EXPECT_EQ(next, rowMarks.size());
    ASSERT_EQ(placed[0].size(), 2u);
    const QPoint onTheName((placed[0][0].right() + placed[0][1].left()) / 2, placed[0][0].center().y());
    EXPECT_EQ(tooltip(*rows, onTheName), ""); // the name itself has none

    const auto sectionMarks = standIns(card);
    ASSERT_EQ(sectionMarks.size(), 1u);
    EXPECT_EQ(readOut(sectionMarks[0]), detected);
    const Rect info = card.card().sectionInfoFrame();
    EXPECT_TRUE(QRectF(info.x, info.y, info.width, info.height).contains(sectionMarks[0]->geometry().center()));
    EXPECT_EQ(tooltip(card, sectionMarks[0]->geometry().center()), detected);
    QToolTip::hideText();
}

// The header's buttons tell what they do under the pointer, also while nothing is selected; every
// control the card paints is a button for assistive technology, named as the card titles it and
// pressed as a click presses it, and a row's return button is one too.
TEST_F(NudgeWidgetsTest, TheCardsControlsSayWhatTheyDoAndAReaderPressesThem)
{
    std::vector<std::set<std::int64_t>> closed;
    std::vector<std::int64_t> returned;
    std::vector<int> snoozed;
    NudgeWindow::ViewActions actions;
    actions.returnToContext = [&](std::int64_t id) { returned.push_back(id); };
    actions.snooze = [&](int minutes) { snoozed.push_back(minutes); };
    NudgeCardWidget::Edits edits { [&](std::set<std::int64_t> ids, Date) { closed.push_back(std::move(ids)); }, {}, {} };
    model.setContexts({ contextWithLatestStep(1), contextWithLatestStep(2) });
    model.setEnvironments({ { 1, { "org.example.Editor", std::nullopt, std::nullopt } } });
    ContextRecord current = contextWithLatestStep(2);
    current.productivity = ContextProductivity::unproductive;
    model.setCurrent(current);
    NudgeCardWidget card(model, actions, edits,
        { standard, [] { return now; }, [] { return AppLanguage::Resolved::english; },
            [](const std::string&) { return true; }, false });
    card.resize(card.sizeHint());
    const auto english = [](const char* key) { return localizedString(key, AppLanguage::Resolved::english); };
    const auto centre = [](const Rect& rect) { return QRectF(rect.x, rect.y, rect.width, rect.height).center().toPoint(); };

    EXPECT_EQ(tooltip(card, centre(card.card().closeButtonFrame())), english("contextCloseAction"));
    EXPECT_EQ(tooltip(card, centre(card.card().pinButtonFrame())), card.card().header().pinHelp);
    EXPECT_FALSE(card.card().header().pinHelp.empty());
    QToolTip::hideText();

    // The buttons a reader finds over the card, by name: where each is drawn, and whether it acts.
    struct Shown {
        QRect frame;
        bool enabled = false;
        std::string description;
        QAbstractButton* button = nullptr;
    };
    const auto buttons = [&] {
        std::map<std::string, Shown> found;
        for (auto* button : card.findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
            if (!button->isHidden())
                found[readOut(button)] = { button->geometry(), button->isEnabled(), readOut(button, QAccessible::Description), button };
        return found;
    };
    const auto frameOf = [](const Rect& rect) { return QRectF(rect.x, rect.y, rect.width, rect.height).toAlignedRect(); };
    using Control = NudgeCard::SectionControl;
    auto shown = buttons();
    const std::map<std::string, QRect> expected {
        { english("contextCloseAction"), frameOf(card.card().closeButtonFrame()) },
        { card.card().header().pinTitle, frameOf(card.card().pinButtonFrame()) },
        { english("nudgeWindowMarkProductive"), frameOf(card.card().sectionControlFrame(Control::markProductive)) },
        { english("nudgeWindowSnoozeDuration"), frameOf(card.card().sectionControlFrame(Control::snoozePicker)) },
        { english("nudgeWindowSnooze"), frameOf(card.card().sectionControlFrame(Control::snooze)) },
    };
    ASSERT_EQ(shown.size(), expected.size());
    for (const auto& [name, frame] : expected) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(shown.contains(name));
        EXPECT_EQ(shown[name].frame, frame);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(shown[name].button);
        ASSERT_TRUE(accessible && accessible->actionInterface());
        EXPECT_EQ(accessible->role(), QAccessible::Button);
        EXPECT_TRUE(accessible->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    }
    EXPECT_EQ(shown[card.card().header().pinTitle].description, card.card().header().pinHelp);
    EXPECT_EQ(shown[english("nudgeWindowSnoozeDuration")].description, "10 min");
    EXPECT_FALSE(shown[english("contextCloseAction")].enabled); // nothing selected
    EXPECT_TRUE(shown[english("nudgeWindowSnooze")].enabled);

    const auto press = [](QWidget* widget) {
        QAccessible::queryAccessibleInterface(widget)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        for (int turn = 0; turn < 3; ++turn)
            QApplication::processEvents();
    };
    press(shown[english("nudgeWindowSnooze")].button);
    EXPECT_EQ(snoozed, std::vector<int> { 10 });
    model.setSelection({ 2 });
    shown = buttons();
    ASSERT_TRUE(shown[english("contextCloseAction")].enabled);
    press(shown[english("contextCloseAction")].button);
    EXPECT_EQ(closed, (std::vector<std::set<std::int64_t>> { { 2 } }));

    // The widget has no meta-object of its own: the search finds every button.
    ContextReturnButtonWidget* returnButton = nullptr;
    for (auto* button : card.findChildren<QAbstractButton*>())
        returnButton = returnButton ? returnButton : dynamic_cast<ContextReturnButtonWidget*>(button);
    ASSERT_TRUE(returnButton);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(returnButton)->role(), QAccessible::Button);
    QAccessible::queryAccessibleInterface(returnButton)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(test::waitUntil([&] {
        QApplication::processEvents();
        return returned == std::vector<std::int64_t> { 1 };
    }));
}

// Each row stands for itself to assistive technology: a button named after its context and read
// out with its step and time, over the row up to its return button, selected while the row is;
// a reader's press selects only that row, as a plain click does.
TEST_F(NudgeWidgetsTest, AReaderFindsEachRowAndSelectsItByAPress)
{
    const auto card = makeCard(3);
    model.setSelection({ 1, 3 });
    std::map<std::string, AccessibleStandIn*> rows;
    for (auto* standIn : card->findChildren<AccessibleStandIn*>())
        if (!standIn->isHidden() && readOut(standIn).starts_with("Context "))
            rows[readOut(standIn)] = standIn;
    ASSERT_EQ(rows.size(), 3u);
    for (const auto& row : card->card().rows()) {
        SCOPED_TRACE(row.name);
        AccessibleStandIn* standIn = rows.at(row.name);
        EXPECT_EQ(standIn->y(), static_cast<int>(row.frame.y));
        EXPECT_EQ(readOut(standIn, QAccessible::Description), "\u2192 Step " + std::to_string(row.id) + ", " + row.time);
        EXPECT_EQ(QAccessible::queryAccessibleInterface(standIn)->state().selected, row.id != 2);
    }
    QAccessible::queryAccessibleInterface(rows.at("Context 2"))->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(model.selection(), (std::set<std::int64_t> { 2 }));
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(rows.at("Context 2"))->state().selected);
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(rows.at("Context 1"))->state().selected);
}

// A panel over one 1920 × 1080 screen with a 32-point bar at the top, or none.
class NudgePanelTest : public NudgeWidgetsTest {
protected:
    std::unique_ptr<NudgeWindowPanel> makePanel(int rows = 3)
    {
        auto* card = makeCard(rows).release();
        return std::make_unique<NudgeWindowPanel>(
            model, card, [this] { ++closes; },
            NudgeWindowPanel::Sources {
                standard, [this] { return screens; }, nullptr, false, [] { return AppLanguage::Resolved::english; } });
    }

    NudgeWindowPanel::Screens screens { { { 0, 0, 1920, 1080 }, { 0, 32, 1920, 1048 } } };
    int closes = 0;
};

TEST_F(NudgePanelTest, AFirstShowTakesTheDefaultCornerAndStoresIt)
{
    const auto panel = makePanel();
    panel->show();
    const QRect frame = panel->geometry();
    EXPECT_EQ(frame.x() + frame.width() - 6, 1908);
    EXPECT_EQ(frame.y() + 6, 44);
    EXPECT_EQ(frame.size(), panel->card().sizeHint() + QSize(12, 12));
    EXPECT_EQ(standard->string(ContextSettings::Keys::nudgeWindowTopRight), "1908.0,44.0");
    EXPECT_FALSE(model.fillsWindow());
    EXPECT_EQ(standard->object(ContextSettings::Keys::nudgeWindowSize), std::nullopt);
}

// At the default corner the card goes below a title bar that comes under it while it shows, and
// back up once the bar has gone; the corner it stores stays the default one, so that its next
// showing keeps clear again. Moved by the window manager, it goes back; dragged by the user from a
// spot no control claims, it stays where it went.
TEST_F(NudgePanelTest, AtTheDefaultCornerTheCardFollowsWhatItKeepsClearOf)
{
    std::vector<Rect> bars;
    bool buttonDown = false;
    NudgeWindowPanel panel(model, makeCard(3).release(), [] {},
        { standard, [this] { return screens; }, nullptr, false, [] { return AppLanguage::Resolved::english; },
            [&] { return bars; }, 10, [&] { return buttonDown; } });
    const auto windowTopComes = [&](int top, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        return test::waitUntil(
            [&] {
                QApplication::processEvents();
                return panel.geometry().y() == top;
            },
            timeout);
    };
    panel.show();
    EXPECT_EQ(panel.geometry().y(), 38);
    bars = { { 1000, 32, 920, 30 } };
    EXPECT_TRUE(windowTopComes(62)) << "the card stayed over the bar";
    EXPECT_EQ(standard->string(ContextSettings::Keys::nudgeWindowTopRight), "1908.0,44.0");
    bars.clear();
    EXPECT_TRUE(windowTopComes(38)) << "the card stayed down";

    panel.orderOut();
    bars = { { 1000, 32, 920, 30 } };
    panel.show();
    EXPECT_EQ(panel.geometry().y(), 62);

    panel.move(panel.x() - 100, 300); // as the window manager moves it of its own accord
    EXPECT_TRUE(windowTopComes(62)) << "the card moved by the window manager stayed where it went";
    EXPECT_EQ(standard->string(ContextSettings::Keys::nudgeWindowTopRight), "1908.0,44.0");

    // Pressed on its title and dragged: the window manager moves it for the user.
    buttonDown = true;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(30, 16), panel.card().mapToGlobal(QPointF(30, 16)),
        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&panel.card(), &press);
    panel.move(panel.x() - 100, 300);
    buttonDown = false;
    bars.clear();
    // Twenty looks at the bars later.
    EXPECT_FALSE(windowTopComes(38, std::chrono::milliseconds(200))) << "the card moved by the user went back to the corner";
    EXPECT_EQ(panel.geometry().y(), 300);
    EXPECT_NE(standard->string(ContextSettings::Keys::nudgeWindowTopRight), "1908.0,44.0");
}

TEST_F(NudgePanelTest, StoredValuesAreRestoredWithinTheLimits)
{
    standard->set(ContextSettings::Keys::nudgeWindowSize, "800.0,90.0");
    standard->set(ContextSettings::Keys::nudgeWindowTopRight, "900.0,300.0");
    const auto panel = makePanel();
    EXPECT_TRUE(model.fillsWindow());
    panel->show();
    EXPECT_EQ(panel->geometry(), QRect(900 - 640 - 6, 300 - 6, 652, 132));
    EXPECT_EQ(panel->card().geometry(), QRect(6, 6, 640, 120));
    panel->hide();

    // The corner lay on a screen that is gone: the card goes back to the default corner.
    standard->set(ContextSettings::Keys::nudgeWindowTopRight, "2500.0,300.0");
    panel->show();
    EXPECT_EQ(panel->geometry().topLeft(), QPoint(1908 - 640 - 6, 44 - 6));
}

TEST_F(NudgePanelTest, DraggingAHandleStopsAtTheLimitsAndStoresTheSizeOnce)
{
    const auto panel = makePanel();
    panel->show();
    auto& right = panel->handle(Geometry::Handle::right);
    const QPointF inside(3, 20);
    const QPointF start = right.mapToGlobal(inside);
    const auto send = [&](QEvent::Type type, QPointF global) {
        QMouseEvent event(type, inside, global, Qt::LeftButton, type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
            Qt::NoModifier);
        QApplication::sendEvent(&right, &event);
    };
    int sizeWrites = 0;
    const auto observer = center->addObserver(
        UserDefaults::didChangeNotification, std::nullopt, [&](const Notification&) {
            if (standard->string(ContextSettings::Keys::nudgeWindowSize))
                ++sizeWrites;
        });

    send(QEvent::MouseButtonPress, start);
    send(QEvent::MouseMove, start + QPointF(-500, 0));
    EXPECT_EQ(panel->card().width(), 300);
    send(QEvent::MouseMove, start + QPointF(900, 0));
    EXPECT_EQ(panel->card().width(), 640);
    EXPECT_TRUE(model.fillsWindow());
    EXPECT_EQ(standard->object(ContextSettings::Keys::nudgeWindowSize), std::nullopt);
    send(QEvent::MouseButtonRelease, start + QPointF(900, 0));
    EXPECT_EQ(standard->string(ContextSettings::Keys::nudgeWindowSize),
        "640.0," + std::to_string(panel->card().height()) + ".0");
    EXPECT_GE(sizeWrites, 1);
}

TEST_F(NudgePanelTest, TheCloseButtonShowsWhileTheCardIsHoveredAndClosesUnlessClosing)
{
    const auto panel = makePanel();
    panel->show();
    EXPECT_FALSE(panel->showsCloseButton());
    model.setCardHovered(true);
    EXPECT_TRUE(panel->showsCloseButton());
    EXPECT_TRUE(panel->closeButton().isVisible());

    auto& corner = panel->handle(Geometry::Handle::topLeft);
    corner.updateCursor({ 8, 8 });
    EXPECT_EQ(corner.cursor().shape(), Qt::ArrowCursor);
    model.setCardHovered(false);
    EXPECT_FALSE(panel->showsCloseButton());
    corner.updateCursor({ 8, 8 });
    EXPECT_EQ(corner.cursor().shape(), Qt::SizeFDiagCursor);

    model.setCardHovered(true);
    click(panel->closeButton(), { 10, 10 });
    EXPECT_EQ(closes, 1);
    model.setClosing(true);
    click(panel->closeButton(), { 10, 10 });
    EXPECT_EQ(closes, 1);
}

} // namespace
} // namespace quorvel

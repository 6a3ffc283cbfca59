#include "Quorvel/Timetable/DayTimetableWidget.hpp"

#include <map>

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextDocument>
#include <QToolTip>

#include <gtest/gtest.h>

#include "Foundation/VirtualClock.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "Quorvel/Timetable/ContextNameRow.hpp"
#include "Quorvel/Timetable/ContextSortPickerButton.hpp"
#include "SharedUI/Contexts/ProjectBadge.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Theme/SystemColors.hpp"
#include "ContextCore/Text/LocalizedString.hpp"
#include "SharedUI/Widgets/AccessibleLabelStandIn.hpp"
#include "SharedUI/Widgets/AccessibleStandIn.hpp"
#include "tests/ContextStorage/StoreFixture.hpp"
#include "tests/ContextStorage/StoreRows.hpp"
#include "tests/SharedUI/PixelProbe.hpp"
#include "tests/support/WaitUntil.hpp"
#include "tests/support/WallClock.hpp"

namespace quorvel {
namespace {

using test::centre;
using test::near;
using test::over;

QColor qColor(Rgba color)
{
    return QColor(color.red, color.green, color.blue);
}

// A day of the store in New York, drawn at 13:30: "<img src=x>" (productive) works 09:00 to
// 10:00 and has provisional time from 12:00; "Reading" (unproductive) works 11:00 to 11:30, in
// its session "R&D <b>notes</b>".
class DayTimetableWidgetTest : public test::StoreFixture {
protected:
    DayTimetableWidgetTest()
    {
        insertContext({ .id = 1, .name = "<img src=x>", .lastActivityAt = at(10) });
        insertContext({ .id = 2, .productivity = "unproductive", .name = "Reading", .lastActivityAt = at(11, 30) });
        insertActivity(10, 1, at(9), at(10));
        test::StoreRows::insertSession(*db, 20, 2, at(11), at(11, 30), "R&D <b>notes</b>");
        insertActivity(11, 2, at(11), at(11, 30), 20);
        for (int minute = 0; minute < 20; ++minute) {
            insertJudgment(100 + minute, at(12, minute), 1);
            insertFrame(at(12, minute));
        }
        insertFrame(at(12, 20));

        const Date dayStart = wall(2026, 3, 11);
        const Date dayEnd = wall(2026, 3, 12);
        layout = DayContextLayout(store->loadDay(dayStart, dayEnd), dayStart, dayEnd, wall.calendar());
        const AppCalendar calendar = wall.calendar();
        model = std::make_unique<DayTimetable>(DayTimetable::Environment {
            [calendar] { return calendar; }, [] { return AppLanguage::Resolved::english; }, clock,
            std::make_shared<UserDefaults>(SettingsFolder::open(folder / "config"), "co.brenlow.quorvel"), nullptr });
        model->setDate(wall(2026, 3, 11, 13, 30));
        model->setLayout(layout);
        model->setOpenContexts({ layout.snapshot.contexts.at(1), layout.snapshot.contexts.at(2) });
        widget = std::make_unique<DayTimetableWidget>(*model);
        widget->resize(1200, 760);
        test::grabbed(*widget); // laid out, it scrolls to now
        image = draw(scrollX);
    }

    double at(int hour, int minute = 0) const { return wall(2026, 3, 11, hour, minute).secondsSince1970(); }
    QImage draw(int x)
    {
        widget->horizontalScrollBar()->setValue(x);
        return test::grabbed(*widget);
    }
    // Where a point of the time area (x from the 0:00 line) of a row lands in the widget.
    double viewX(double axisX) const { return 240 + 24 + axisX - scrollX; }

    const test::WallClock wall { "America/New_York" };
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>(wall(2026, 3, 11, 13, 30));
    DayContextLayout layout;
    std::unique_ptr<DayTimetable> model;
    std::unique_ptr<DayTimetableWidget> widget;
    static constexpr int scrollX = 1000;
    QImage image;
};

TEST_F(DayTimetableWidgetTest, DrawsBarsOutlinesHourLinesAndTheNowMarker)
{
    const QColor canvas = QtTheme::color(ColorToken::windowBackground);
    const QColor yellow = qColor(SystemColors::contextColor(0));
    const double firstRow = 51 + 46; // under the open header and the productive subheader
    const double secondRow = 51 + 138;

    // The 9:00 bar of the first context, in its colour.
    EXPECT_TRUE(near(centre(image, { viewX(1080), firstRow + 3, 110, 66 }), yellow));
    // The unproductive context's bar is hatched: not one flat colour.
    const QColor unproductive = qColor(SystemColors::contextColor(5));
    bool stripe = false;
    bool background = false;
    for (int dx = 0; dx < 10; ++dx) {
        const QColor pixel = image.pixelColor(static_cast<int>(viewX(1320)) + 20 + dx, static_cast<int>(secondRow + 30));
        stripe = stripe || near(pixel, unproductive, 20);
        background = background || near(pixel, over(unproductive, 0.35, over(unproductive, 0.3, canvas)), 20);
    }
    EXPECT_TRUE(stripe && background);

    // Provisional time: a pale box inside a dashed outline.
    const auto& row = *model->placement().row(1);
    ASSERT_FALSE(row.row.provisional.empty());
    const auto& mark = row.row.provisional.front();
    const double markX = viewX(mark.x0);
    EXPECT_TRUE(near(image.pixelColor(static_cast<int>(markX + 10), static_cast<int>(firstRow + 36)), over(yellow, 0.18, canvas), 10));
    EXPECT_TRUE(near(image.pixelColor(static_cast<int>(markX), static_cast<int>(firstRow + 4)), over(yellow, 0.9, canvas), 40));

    // The 10:00 hour line under the rows, and the now line at 13:30.
    const int empty = 700;
    EXPECT_TRUE(near(image.pixelColor(static_cast<int>(viewX(1200)), empty), over(Qt::black, 0.1, canvas), 8));
    EXPECT_TRUE(near(image.pixelColor(static_cast<int>(viewX(1200)) + 3, empty), canvas, 2));
    EXPECT_TRUE(near(image.pixelColor(static_cast<int>(viewX(1620)), empty), qColor(SystemColors::color(SystemColor::red))));
    // The now label in the header.
    EXPECT_TRUE(near(image.pixelColor(static_cast<int>(viewX(1620)) + 17, 12), qColor(SystemColors::color(SystemColor::red)), 30));
}

TEST_F(DayTimetableWidgetTest, TheNowBadgeHidesTheHourLabelItWouldCover)
{
    // At 12:15 the badge stands 30 points right of the noon line, over the label "Noon" ("정오").
    const auto quarterPastNoon = std::make_shared<VirtualClock>(wall(2026, 3, 11, 12, 15));
    auto language = AppLanguage::Resolved::english;
    const AppCalendar calendar = wall.calendar();
    DayTimetable table({ [calendar] { return calendar; }, [&language] { return language; }, quarterPastNoon,
        std::make_shared<UserDefaults>(SettingsFolder::open(folder / "config"), "co.brenlow.quorvel"), nullptr });
    table.setDate(wall(2026, 3, 11, 12, 15));
    table.setLayout(layout);
    DayTimetableWidget view(table);
    view.resize(1200, 760);
    test::grabbed(view);
    const auto inkIn = [](const QImage& drawn, const QRect& area) {
        const QColor canvas = QtTheme::color(ColorToken::windowBackground);
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (!near(drawn.pixelColor(x, y), canvas, 40))
                    return true;
        return false;
    };
    for (const auto tongue : { AppLanguage::Resolved::english, AppLanguage::Resolved::korean }) {
        language = tongue;
        for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
            QtTheme::apply(appearance);
            view.horizontalScrollBar()->setValue(1000);
            const QImage drawn = test::grabbed(view);
            const double scroll = view.horizontalScrollBar()->value();
            const auto x = [&](double axisX) { return static_cast<int>(240 + 24 + axisX - scroll); };
            // Left of the badge, where the noon label would begin: nothing drawn over the canvas.
            EXPECT_FALSE(inkIn(drawn, QRect(x(1440) - 12, 4, 14, 16)));
            // The badge itself, and the label of one o'clock beside it.
            EXPECT_TRUE(near(drawn.pixelColor(x(1470), 5), qColor(SystemColors::color(SystemColor::red)), 30));
            EXPECT_TRUE(inkIn(drawn, QRect(x(1560) - 8, 4, 16, 16)));
            test::keepPicture(view, "TIMETABLE_PICTURES",
                std::string("now-badge-") + (tongue == AppLanguage::Resolved::korean ? "ko-" : "en-")
                    + (appearance == Appearance::dark ? "dark" : "light"));
        }
    }
    QtTheme::apply(Appearance::light);
}

TEST_F(DayTimetableWidgetTest, DrawsTheActivityStripUnderTheHourLabelsAndTakesItsClicks)
{
    const QColor canvas = QtTheme::color(ColorToken::windowBackground);
    const QColor yellow = qColor(SystemColors::contextColor(0));
    const int upper = 24 + 9; // the middle of each lane
    const int lower = 24 + 17;
    EXPECT_TRUE(near(image.pixelColor(static_cast<int>(viewX(1100)), upper), yellow));
    EXPECT_TRUE(near(image.pixelColor(static_cast<int>(viewX(1100)), lower), qColor(SystemColors::color(SystemColor::green))));
    EXPECT_TRUE(near(image.pixelColor(static_cast<int>(viewX(1340)), lower), qColor(SystemColors::color(SystemColor::pink))));
    // Above, the unproductive context's activity is hatched.
    const QColor unproductive = qColor(SystemColors::contextColor(5));
    bool stripe = false;
    bool background = false;
    for (int dx = 0; dx < 10; ++dx) {
        const QColor pixel = image.pixelColor(static_cast<int>(viewX(1330)) + dx, upper);
        stripe = stripe || near(pixel, unproductive, 20);
        background = background || near(pixel, over(unproductive, 0.35, canvas), 20);
    }
    EXPECT_TRUE(stripe && background);
    // Provisional time: a pale box whose top edge is dashed, 3 points drawn and 2 blank.
    ASSERT_FALSE(layout.provisionalActivity.empty());
    const int markX = static_cast<int>(viewX(layout.provisionalActivity.front().x0));
    EXPECT_TRUE(near(image.pixelColor(markX + 10, upper), over(yellow, 0.18, canvas), 10));
    std::string dashes;
    for (int x = markX + 2; x < markX + 12; ++x)
        dashes += near(image.pixelColor(x, 24 + 5), over(yellow, 0.9, canvas), 40) ? '-' : ' ';
    EXPECT_NE(dashes.find("-  "), std::string::npos) << dashes;
    EXPECT_NE(dashes.find("  -"), std::string::npos) << dashes;

    const auto click = [&](QPointF point) {
        QMouseEvent press(QEvent::MouseButtonPress, point, widget->viewport()->mapToGlobal(point), Qt::LeftButton,
            Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget->viewport(), &press);
    };
    click({ viewX(1340), lower });
    EXPECT_EQ(model->selection(), ContextSelection::context(2));
    click({ viewX(1250), upper });
    EXPECT_EQ(model->selection(), std::nullopt);
}

// A context with a project shows the project's compact badge on a line of its own and then at most
// one line of its latest step; a context without a project shows up to two lines of it. Once
// each appearance.
TEST_F(DayTimetableWidgetTest, ARowShowsItsProjectThenOneLineOfItsLatestStep)
{
    const std::string latest = "Comparing the three drafts of the launch note and moving the best lines of each into "
                               "one page that the design team can read before the review";
    const ProjectRecord launch { .id = 7, .name = "Launch", .color = "pink", .icon = "folder" };
    layout.snapshot.contexts.at(1).projectID = launch.id;
    for (const std::int64_t id : { 1, 2 })
        layout.snapshot.contexts.at(id).latest = latest;
    model->setLayout(layout);
    widget->setProjectLookup([launch](std::int64_t id) { return id == launch.id ? std::optional(launch) : std::nullopt; });

    const QColor pink = qColor(SystemColors::projectColor(ProjectColor::pink));
    const double lineHeight = QFontMetricsF(QtFonts::font(TextStyle::body)).height();
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        QtTheme::apply(appearance);
        const QImage picture = draw(scrollX);
        // In the widget: the rows start under the pinned header.
        const auto frames = [this](std::int64_t id, std::optional<double> badge) {
            return ContextNameRow::make(model->topHeight() + model->placement().row(id)->y, model->nameColumnWidth(), badge);
        };
        const auto area = [](const Rect& rect) { return QRectF(rect.x, rect.y, rect.width, rect.height).toAlignedRect(); };
        // The room of a latest line, its first few points from the leading edge.
        const auto line = [&](const ContextNameRow& row, int index) {
            return area({ row.content.x, row.latestTop + index * lineHeight, 40, lineHeight });
        };

        const ContextNameRow withProject
            = frames(1, ProjectBadge { launch, true, 1, true }.size(model->nameColumnWidth()).height());
        ASSERT_TRUE(withProject.projectLine);
        EXPECT_TRUE(test::holds(picture, area(*withProject.projectLine), pink, 8));
        EXPECT_EQ(withProject.latestLines, 1);
        EXPECT_GT(test::inkContrast(picture, line(withProject, 0)), 2);
        // Nothing under the one line, down to the button's bottom.
        const QRect below = line(withProject, 1).intersected(area(withProject.button)).adjusted(0, 2, 0, 0);
        EXPECT_LT(test::inkContrast(picture, below), 1.5);

        const ContextNameRow without = frames(2, std::nullopt);
        EXPECT_FALSE(without.projectLine);
        EXPECT_EQ(without.latestLines, 2);
        EXPECT_GT(test::inkContrast(picture, line(without, 0)), 1.8);
        EXPECT_GT(test::inkContrast(picture, line(without, 1)), 1.8);
        test::keepPicture(*widget, "TIMETABLE_PICTURES", appearance == Appearance::dark ? "rows-dark" : "rows-light");
    }
    QtTheme::apply(Appearance::light);
}

TEST_F(DayTimetableWidgetTest, ShowsANameThatLooksLikeMarkupAsItsCharacters)
{
    // The name is drawn after the icon and the detected mark on the row's first line; its ink
    // reaches as far as the characters themselves reach.
    const QFontMetricsF metrics(QtFonts::font(TextStyle::headline));
    const double left = 8 + 6 + 16 + 4 + 11 + 4; // icon and detected mark
    const double width = metrics.horizontalAdvance(QStringLiteral("<img src=x>"));
    const int top = 51 + 46 + 3 + 6;
    int lastInk = -1;
    const QColor background = image.pixelColor(static_cast<int>(left + width + 30), top + 8);
    for (int x = static_cast<int>(left); x < 232; ++x) {
        for (int y = top; y < top + 16; ++y) {
            if (!near(image.pixelColor(x, y), background, 40))
                lastInk = x;
        }
    }
    EXPECT_GT(lastInk, left + width - 6);
    EXPECT_LT(lastInk, left + width + 2);
}

TEST_F(DayTimetableWidgetTest, ASessionsTooltipShowsItsNameAsWritten)
{
    const auto& row = *model->placement().row(2);
    ASSERT_FALSE(row.row.periods.empty());
    ASSERT_FALSE(row.row.periods.front().chips.empty());
    const auto& chip = row.row.periods.front().chips.front();
    const QPoint point(static_cast<int>(viewX(chip.x0) + 2), static_cast<int>(model->topHeight() + row.y + 30));
    QHelpEvent help(QEvent::ToolTip, point, widget->viewport()->mapToGlobal(point));
    QApplication::sendEvent(widget->viewport(), &help);

    // What the tip label shows: rich text when Qt takes it for rich text, else the characters.
    const QString text = QToolTip::text();
    QTextDocument shown;
    if (Qt::mightBeRichText(text))
        shown.setHtml(text);
    else
        shown.setPlainText(text);
    EXPECT_EQ(shown.toPlainText(), "R&D <b>notes</b>");
    QToolTip::hideText();
}

// A row's marks tell what they are: a tooltip over each, and a label of its own over each for
// assistive technology, which follows the mark when a selected name in its bolder font moves it.
TEST_F(DayTimetableWidgetTest, ARowsMarksSayWhatTheyAre)
{
    DayContextLayout marked = layout;
    marked.snapshot.contexts.at(1).isPinned = true;
    marked.snapshot.contextFlags[1] = "";
    model->setLayout(marked);
    QApplication::processEvents();
    const auto standIns = [&] {
        std::vector<std::pair<std::string, QRect>> shown;
        for (auto* label : widget->viewport()->findChildren<AccessibleLabelStandIn*>())
            if (!label->isHidden())
                shown.emplace_back(label->accessibleName().toStdString(), label->geometry());
        std::ranges::sort(shown, [](const auto& a, const auto& b) {
            return std::pair(a.second.y(), a.second.x()) < std::pair(b.second.y(), b.second.x());
        });
        return shown;
    };
    const std::string detected = localizedString("contextMarkDetected", AppLanguage::Resolved::english);
    auto marks = standIns();
    std::vector<std::string> names;
    for (const auto& [name, frame] : marks)
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string> { detected, "Pinned", "Flag", detected }));

    const auto tooltip = [&](QPoint point) {
        QToolTip::hideText();
        EXPECT_TRUE(test::waitUntil([] {
            QApplication::processEvents();
            return !QToolTip::isVisible();
        }));
        QHelpEvent help(QEvent::ToolTip, point, widget->viewport()->mapToGlobal(point));
        QApplication::sendEvent(widget->viewport(), &help);
        QTextDocument shown;
        shown.setHtml(QToolTip::isVisible() ? QToolTip::text() : QString());
        return shown.toPlainText().replace(QChar::LineSeparator, '\n').toStdString();
    };
    const std::string pinned = "Pinned\n" + localizedString("pinnedMeaning", AppLanguage::Resolved::english);
    EXPECT_EQ(tooltip(marks[0].second.center()), detected);
    EXPECT_EQ(tooltip(marks[1].second.center()), pinned);
    EXPECT_EQ(tooltip(marks[2].second.center()), "Flag");
    EXPECT_EQ(tooltip(marks[1].second.center() - QPoint(12, 0)), ""); // the name's end, left of the pin

    // Selected, the name is drawn bolder and wider: the pin's label moves with the pin.
    model->select(1);
    QApplication::processEvents();
    EXPECT_GT(standIns()[1].second.x(), marks[1].second.x());
    EXPECT_EQ(tooltip(standIns()[1].second.center()), pinned);
    QToolTip::hideText();
}

// Each row in view stands for itself as a button over its name, named by its context and selected
// while the context is: pressing it selects the context, and a keyboard request for the context
// menu, with no row holding the keyboard, opens the selected context's menu.
TEST_F(DayTimetableWidgetTest, EachRowStandsForItsContextAndOpensItsMenuFromTheKeyboard)
{
    std::vector<std::int64_t> asked;
    widget->setContextMenu(
        [&](std::int64_t contextID) {
            asked.push_back(contextID);
            return std::vector<MenuItem> { MenuItem { .title = "Rename…", .action = [] {} } };
        },
        nullptr);
    model->setActive(true);
    const auto rows = [&] {
        std::map<std::string, AccessibleStandIn*> shown;
        for (auto* standIn : widget->viewport()->findChildren<AccessibleStandIn*>())
            if (!standIn->isHidden())
                shown[standIn->accessibleName().toStdString()] = standIn;
        return shown;
    };
    auto shown = rows();
    ASSERT_TRUE(shown.contains("<img src=x>") && shown.contains("Reading"));
    EXPECT_LT(shown["<img src=x>"]->geometry().right(), 240);
    EXPECT_FALSE(shown["Reading"]->isSelected());

    shown["Reading"]->click(); // as assistive technology presses it
    EXPECT_EQ(model->selection(), ContextSelection::context(2));
    EXPECT_TRUE(shown["Reading"]->isSelected());
    EXPECT_FALSE(shown["<img src=x>"]->isSelected());

    QContextMenuEvent request(QContextMenuEvent::Keyboard, {}, {});
    QApplication::sendEvent(widget.get(), &request);
    EXPECT_EQ(asked, std::vector<std::int64_t> { 2 });
    ASSERT_NE(widget->contextMenu(), nullptr);
    widget->contextMenu()->close();
}

TEST_F(DayTimetableWidgetTest, ClicksSelectAndUserScrollsStopFollowing)
{
    const auto click = [&](QPointF point) {
        for (const auto type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
            QMouseEvent event(type, point, widget->viewport()->mapToGlobal(point), Qt::LeftButton,
                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(widget->viewport(), &event);
        }
    };
    click({ viewX(1100), 51 + 46 + 30 });
    EXPECT_EQ(model->selection(), ContextSelection::context(1));
    click({ 100, 51 + 138 + 30 }); // the second context's name
    EXPECT_EQ(model->selection(), ContextSelection::context(2));
    click({ viewX(1100), 740 });
    EXPECT_EQ(model->selection(), std::nullopt);

    EXPECT_TRUE(model->followsNow()); // the test's own scrolls were not the user's
    widget->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_FALSE(model->followsNow());
}

// A group header's texts take no clicks: its sort picker is a button of its own, named after the
// group's order for its tooltip and for assistive technology (also in its compact form), and a
// click anywhere else on today's closed-group header toggles the group, as its stand-in does.
TEST_F(DayTimetableWidgetTest, TheHeadersPickersAreNamedAfterTheirOrdersAndTheirTitlesTakeNoClicks)
{
    model->setOpenContexts({ layout.snapshot.contexts.at(1) }); // "Reading" ended today
    QApplication::processEvents();
    const auto pickers = [&] {
        std::vector<QAbstractButton*> shown;
        for (auto* button : widget->viewport()->findChildren<QAbstractButton*>())
            if (dynamic_cast<ContextSortPickerButton*>(button) && !button->isHidden())
                shown.push_back(button);
        return shown;
    };
    const auto standIn = [&]() -> QAbstractButton* { // the closed header's, not a row's
        for (auto* button : widget->viewport()->findChildren<AccessibleStandIn*>())
            if (!button->isHidden() && button->accessibleName().startsWith("Closed "))
                return button;
        return nullptr;
    };
    ASSERT_EQ(pickers().size(), 1u); // the collapsed closed group shows none
    EXPECT_EQ(pickers()[0]->accessibleName(), "Recent activity");
    EXPECT_EQ(pickers()[0]->toolTip(), "Recent activity");
    ASSERT_NE(standIn(), nullptr);
    EXPECT_EQ(standIn()->accessibleName(), "Closed 1");

    // The closed header's title toggles the group; the open header's title does nothing.
    const auto press = [&](QPointF point) {
        QMouseEvent event(QEvent::MouseButtonPress, point, widget->viewport()->mapToGlobal(point), Qt::LeftButton,
            Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget->viewport(), &event);
    };
    const auto headerY = [&](const char* title) {
        for (const auto& header : model->placement().headers)
            if (header.title == title)
                return model->topHeight() + header.y + 15;
        return 0.0;
    };
    press({ 20, headerY("Open") });
    EXPECT_FALSE(model->isClosedGroupExpanded());
    EXPECT_EQ(model->selection(), std::nullopt);
    press({ 20, headerY("Closed") });
    EXPECT_TRUE(model->isClosedGroupExpanded());
    ASSERT_EQ(pickers().size(), 2u);
    EXPECT_EQ(pickers()[1]->accessibleName(), "Recently ended");
    press({ 20, headerY("Closed") }); // with its picker shown, the title still toggles
    EXPECT_FALSE(model->isClosedGroupExpanded());
    standIn()->click(); // as assistive technology presses it
    EXPECT_TRUE(model->isClosedGroupExpanded());

    // Narrow, the picker shows its symbol alone and keeps its name.
    model->toggleClosedGroup();
    model->setNameColumnWidth(120);
    QApplication::processEvents();
    ASSERT_FALSE(pickers().empty());
    EXPECT_EQ(pickers()[0]->text(), "");
    EXPECT_EQ(pickers()[0]->accessibleName(), "Recent activity");
    EXPECT_EQ(pickers()[0]->width(), static_cast<int>(ContextSortPickerButton::compactWidth()));
}

// Scroll bars only where there is something to scroll, beside the content: two rows in a tall
// widget need no vertical bar, and the day is wider than the widget, so the horizontal bar shows,
// starting where the time area does. With both bars, their corner, like the bar's foot under the
// name column, is in the appearance's window background.
TEST_F(DayTimetableWidgetTest, ScrollBarsShowOnlyToScrollAndBesideTheContent)
{
    for (const auto appearance : { Appearance::light, Appearance::dark }) {
        QtTheme::apply(appearance);
        QApplication::processEvents(); // the palette reaches the widgets
        const QColor canvas = QtTheme::color(ColorToken::windowBackground);
        widget->resize(1200, 760);
        QImage picture = test::grabbed(*widget);
        const QScrollBar& horizontal = *widget->horizontalScrollBar();
        EXPECT_FALSE(widget->verticalScrollBar()->isVisibleTo(widget.get()));
        ASSERT_TRUE(horizontal.isVisibleTo(widget.get()));
        const QRect bar(horizontal.mapTo(widget.get(), QPoint(0, 0)), horizontal.size());
        EXPECT_EQ(bar.left(), 240) << "the bar starts after the name column";
        EXPECT_EQ(bar.right(), widget->width() - 1);
        EXPECT_TRUE(near(picture.pixelColor(100, bar.center().y()), canvas));
        EXPECT_EQ(widget->viewport()->height(), bar.top()) << "the bar lies under the rows, not over them";

        widget->resize(1200, 200);
        picture = test::grabbed(*widget);
        ASSERT_TRUE(widget->verticalScrollBar()->isVisibleTo(widget.get()));
        EXPECT_TRUE(near(picture.pixelColor(widget->width() - 3, widget->height() - 3), canvas)) << "the corner";
        EXPECT_LE(widget->viewport()->width(), widget->verticalScrollBar()->mapTo(widget.get(), QPoint(0, 0)).x());
        test::keepPicture(*widget, "TIMETABLE_PICTURES",
            std::string("scroll-bars-") + (appearance == Appearance::light ? "light" : "dark"));
    }
    QtTheme::apply(Appearance::light);
}

TEST_F(DayTimetableWidgetTest, TextDroppedFromElsewhereIsRefusedAndMergesNothing)
{
    bool merged = false;
    widget->setMergeDrop([&merged](std::int64_t, std::int64_t) { merged = true; }, [] { return false; });
    QMimeData text;
    text.setText("2"); // an id, but not from a drag of this timetable
    const QPointF point(300, model->topHeight() + model->placement().rows.front().y + 36);
    QDragEnterEvent enter(point.toPoint(), Qt::MoveAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget->viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());
    QDropEvent drop(point, Qt::MoveAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget->viewport(), &drop);
    EXPECT_FALSE(drop.isAccepted());
    EXPECT_FALSE(merged);
}

} // namespace
} // namespace quorvel

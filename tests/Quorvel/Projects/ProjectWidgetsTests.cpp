#include <algorithm>
#include <map>
#include <string>

#include <gtest/gtest.h>
#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QApplication>
#include <QDragEnterEvent>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include "ContextCore/Records/ProjectIcons.hpp"
#include "Quorvel/Projects/ProjectIconCircleWidget.hpp"
#include "Quorvel/Projects/ProjectSettingsWidget.hpp"
#include "Quorvel/Projects/ProjectSheetWidget.hpp"
#include "Quorvel/Projects/ProjectStylePickerWidget.hpp"
#include "SharedUI/Sheets/DialogButtonWidget.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"
#include "SharedUI/Theme/SystemColors.hpp"
#include "tests/Quorvel/Projects/ProjectsFixture.hpp"
#include "tests/SharedUI/PixelProbe.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"

namespace quorvel {
namespace {

int inkedPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
    }
    return count;
}

TEST(ProjectIconsDrawingTest, EveryProjectIconDrawsVisiblePixels)
{
    for (const auto symbol : ProjectIcons::all) {
        const QImage image = SymbolIcons::image(symbol, 48, Qt::black);
        ASSERT_FALSE(image.isNull()) << symbol;
        const int inked = inkedPixels(image);
        EXPECT_GT(inked, 48 * 48 / 20) << symbol;
        EXPECT_LT(inked, 48 * 48 * 3 / 4) << symbol;
    }
}

TEST(ProjectIconsDrawingTest, TheCircleFillsWithTheColourAndDrawsTheGlyphInItsInk)
{
    ProjectIconCircleWidget circle({ "star.fill", ProjectColor::yellow, 30 });
    circle.resize(30, 30);
    const QImage image = test::grabbed(circle);
    const QColor fill = QtTheme::color(SystemColors::projectColor(ProjectColor::yellow));
    EXPECT_TRUE(test::near(image.pixelColor(15, 4), fill)); // the ring outside the glyph
    EXPECT_FALSE(test::near(image.pixelColor(15, 15), fill)); // the star's centre: dark ink
    EXPECT_LT(image.pixelColor(15, 15).lightness(), 100);
}

class ProjectWidgetsTest : public test::ProjectsFixture {
protected:
    std::shared_ptr<ProjectSettingsPage> makePage()
    {
        return ProjectSettingsPage::make({ catalog, services(), [](UsageEvent::Control) {}, clock,
            [] { return AppLanguage::Resolved::english; } });
    }

    // The list filling a window of its own, which its rows' frames are measured in.
    static ProjectSettingsWidget* showInWindow(QWidget& window, std::shared_ptr<ProjectSettingsPage> page)
    {
        window.resize(500, 300);
        auto* widget = new ProjectSettingsWidget(std::move(page), &window); // owned by the window
        widget->setGeometry(0, 0, 500, 300);
        window.show();
        QApplication::processEvents();
        return widget;
    }

    std::shared_ptr<ProjectSheet> makeSheet(std::optional<ProjectRecord> editing = std::nullopt)
    {
        const std::optional<std::int64_t> id = editing ? std::optional(editing->id) : std::nullopt;
        return ProjectSheet::make(std::move(editing), catalog->nextColor(),
            { .save = ProjectSheet::saving(catalog, id),
                .dismiss = [] {},
                .executor = MainExecutor::get(),
                .language = [] { return AppLanguage::Resolved::english; } });
    }
};

TEST_F(ProjectWidgetsTest, ThePickerRingsTheChosenColourAndRecoloursTheChosenIcon)
{
    const auto sheet = makeSheet();
    sheet->setIcon("globe");
    ProjectSheetWidget widget(sheet);
    ProjectStylePickerWidget& picker = widget.picker();
    widget.show();
    const QColor accent = QtTheme::color(ColorToken::accent);
    const auto ringAt = [&](int index) {
        QAbstractButton* cell = picker.colorButtons().at(index);
        const QImage image = cell->grab().toImage();
        return test::near(image.pixelColor(1, image.height() / 2), accent, 30);
    };
    EXPECT_TRUE(ringAt(0)); // red, the first free colour
    EXPECT_FALSE(ringAt(3));
    EXPECT_TRUE(picker.colorButtons().at(0)->isChecked());

    picker.colorButtons().at(3)->click(); // green
    EXPECT_EQ(sheet->color(), ProjectColor::green);
    EXPECT_FALSE(ringAt(0));
    EXPECT_TRUE(ringAt(3));
    EXPECT_EQ(widget.circle().circle().color, ProjectColor::green);
    QAbstractButton* globe = picker.iconButtons().back();
    EXPECT_TRUE(globe->isChecked());
    const QImage drawn = globe->grab().toImage();
    EXPECT_TRUE(test::near(drawn.pixelColor(15, 2), QtTheme::color(SystemColors::projectColor(ProjectColor::green))));

    picker.iconButtons().front()->click();
    EXPECT_EQ(sheet->icon(), "folder.fill");
    EXPECT_FALSE(globe->isChecked());
}

// Each grid is one Tab stop, its chosen cell or its first; the arrows, Home and End move the
// keyboard within it and choose the cell they reach, as a press does. Tab goes name, about, the
// colours, the icons, the check box.
TEST_F(ProjectWidgetsTest, TheKeysMoveTheChoiceWithinEachGridAndTabGoesInTheSheetsOrder)
{
    const auto sheet = makeSheet();
    sheet->setIcon("rocket.fill"); // no icon cell chosen
    ProjectSheetWidget widget(sheet);
    ProjectStylePickerWidget& picker = widget.picker();
    widget.show();
    widget.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&widget));
    const auto stops = [](const std::vector<QAbstractButton*>& grid) {
        std::vector<std::size_t> found;
        for (std::size_t index = 0; index < grid.size(); ++index)
            if (grid[index]->focusPolicy() & Qt::TabFocus)
                found.push_back(index);
        return found;
    };
    const auto colors = picker.colorButtons();
    const auto icons = picker.iconButtons();
    EXPECT_EQ(stops(colors), std::vector<std::size_t> { 0 }); // red, the first free colour
    EXPECT_EQ(stops(icons), std::vector<std::size_t> { 0 });

    widget.nameField().setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(widget.aboutField().hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(colors[0]->hasFocus());

    struct Step {
        Qt::Key key;
        std::size_t to;
    };
    const Step colorSteps[] = { { Qt::Key_Right, 1 }, { Qt::Key_Down, 7 }, { Qt::Key_Up, 1 }, { Qt::Key_End, 11 },
        { Qt::Key_Right, 11 }, { Qt::Key_Down, 11 }, { Qt::Key_Home, 0 }, { Qt::Key_Left, 0 }, { Qt::Key_Down, 6 },
        { Qt::Key_Left, 5 } };
    for (const auto& [key, to] : colorSteps) {
        QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_EQ(sheet->color(), static_cast<ProjectColor>(to)) << QTest::toString(key);
        EXPECT_TRUE(colors[to]->hasFocus() && colors[to]->isChecked()) << to;
        EXPECT_EQ(stops(colors), std::vector<std::size_t> { to });
    }
    EXPECT_EQ(widget.circle().circle().color, ProjectColor::teal);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(icons[0]->hasFocus());
    EXPECT_EQ(sheet->icon(), "rocket.fill"); // reaching the grid chooses nothing
    QTest::keyClick(icons[0], Qt::Key_Home);
    EXPECT_EQ(sheet->icon(), "rocket.fill");
    QTest::keyClick(icons[0], Qt::Key_Down);
    EXPECT_EQ(sheet->icon(), ProjectIcons::all[6]);
    EXPECT_TRUE(icons[6]->hasFocus() && icons[6]->isChecked());
    EXPECT_EQ(stops(icons), std::vector<std::size_t> { 6 });

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(widget.productiveBox().hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(icons[6]->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(colors[5]->hasFocus());
}

// The icons not chosen read at a glance in both appearances: a glyph of text size in the
// secondary ink, clearly set off from its cell's circle.
TEST_F(ProjectWidgetsTest, TheIconGridIsLegibleInBothAppearances)
{
    for (const auto appearance : { Appearance::light, Appearance::dark }) {
        QtTheme::apply(appearance);
        const auto sheet = makeSheet();
        ProjectSheetWidget widget(sheet);
        widget.show();
        QAbstractButton* house = widget.picker().iconButtons().at(15);
        ASSERT_FALSE(house->isChecked());
        const QImage cell = test::grabbed(*house);
        const QRect inside = cell.rect().adjusted(6, 6, -6, -6);
        const QColor ink = QtTheme::color(ColorToken::secondaryLabel);
        int inked = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                inked += test::near(cell.pixelColor(x, y), ink, 24) ? 1 : 0;
        EXPECT_GT(inked, 60) << "the glyph covers too little of its cell";
        EXPECT_GT(test::inkContrast(cell, inside), 3.0);
        test::keepPicture(widget, "PROJECT_PICTURES",
            std::string("project-sheet-") + (appearance == Appearance::light ? "light" : "dark"));
    }
    QtTheme::apply(Appearance::light);
}

TEST_F(ProjectWidgetsTest, TheSheetShowsItsErrorLineUnderTheNameAndTakesTypingIntoTheModel)
{
    insertProject(1, "Garden");
    announceChange();
    const auto sheet = makeSheet();
    ProjectSheetWidget widget(sheet);
    widget.show();
    EXPECT_EQ(widget.width(), 320);
    EXPECT_TRUE(widget.errorLine().isHidden());
    EXPECT_FALSE(widget.buttons().at(1)->isEnabled());
    const int height = widget.height();

    widget.nameField().setText("garden");
    Q_EMIT widget.nameField().textEdited("garden");
    widget.buttons().at(1)->click();
    ASSERT_TRUE(test::runMainExecutorUntil([&] { return !widget.errorLine().isHidden(); }));
    EXPECT_EQ(widget.errorLine().text(), "A project with this name already exists.");
    EXPECT_EQ(widget.errorLine().textFormat(), Qt::PlainText);
    EXPECT_GT(widget.height(), height);
    // Lined up with the name field.
    EXPECT_EQ(widget.errorLine().mapTo(&widget, QPoint()).x(), widget.nameField().mapTo(&widget, QPoint()).x());

    widget.productiveBox().click();
    EXPECT_FALSE(sheet->marksProductive());
    EXPECT_FALSE(widget.errorLine().isHidden());
    widget.nameField().setText("gardens");
    Q_EMIT widget.nameField().textEdited("gardens");
    EXPECT_TRUE(widget.errorLine().isHidden());
}

TEST_F(ProjectWidgetsTest, RowsShowUnknownStylesAsBlueFoldersAndLongNamesOnOneLine)
{
    const std::string longName(300, 'n');
    insertProject(1, longName, "magenta", "rocket.fill", 0);
    insertProject(2, "<b>Desk</b>", "red", "cpu.fill", 1);
    announceChange();
    ProjectSettingsWidget widget(makePage());
    widget.resize(560, 400);
    widget.show();
    QApplication::processEvents();
    ASSERT_EQ(widget.rows().size(), 2U);
    ProjectRowWidget& first = *widget.rows()[0];
    EXPECT_EQ(first.findChild<ProjectIconCircleWidget*>()->circle(),
        (ProjectIconCircle { "folder.fill", ProjectColor::blue, 22 }));
    EXPECT_EQ(first.height(), widget.rows()[1]->height()); // as tall as a row with a short name
    EXPECT_FALSE(first.nameLabel().wordWrap());
    EXPECT_TRUE(first.nameLabel().text().endsWith(QChar(0x2026)));
    EXPECT_EQ(widget.rows()[1]->nameLabel().text(), "<b>Desk</b>");
    EXPECT_EQ(widget.rows()[1]->nameLabel().textFormat(), Qt::PlainText);

    const QImage image = test::grabbed(widget);
    const QPoint circle = first.findChild<ProjectIconCircleWidget*>()->mapTo(&widget, QPoint(11, 2));
    EXPECT_TRUE(test::near(image.pixelColor(circle), QtTheme::color(SystemColors::projectColor(ProjectColor::blue))));
}

TEST_F(ProjectWidgetsTest, TheListTellsTheReorderWhereItsRowsAreAndOpensTheSheets)
{
    insertProject(1, "A", "blue", "folder.fill", 0);
    insertProject(2, "B", "blue", "folder.fill", 1);
    announceChange();
    auto page = makePage();
    QWidget window;
    auto* widget = showInWindow(window, page);
    const auto& frames = page->reorder().rowFrames;
    ASSERT_TRUE(frames.contains(1) && frames.contains(2));
    EXPECT_EQ(frames.at(2).y, frames.at(1).maxY());
    EXPECT_GT(page->reorder().formFrame.height, 0);

    widget->rows()[1]->editButton().click();
    ASSERT_NE(widget->shownSheet(), nullptr);
    EXPECT_EQ(widget->shownSheet()->nameField().text(), "B");
    EXPECT_EQ(widget->shownSheet()->windowModality(), Qt::WindowModal);
    widget->shownSheet()->buttons().at(0)->click(); // Cancel
    EXPECT_EQ(widget->shownSheet(), nullptr);
    EXPECT_EQ(page->editingProject(), std::nullopt);

    widget->rows()[0]->deleteButton().click();
    ASSERT_TRUE(test::runMainExecutorUntil([&] { return widget->shownConfirmation() != nullptr; }));
    widget->shownConfirmation()->buttons().at(1)->click(); // Delete
    // Done once recorded, and once the list followed.
    ASSERT_TRUE(test::runMainExecutorUntil([&] { return !events.empty() && catalog->projects().size() == 1; }));
    EXPECT_EQ(widget->rows().size(), 1U);
}

TEST_F(ProjectWidgetsTest, TheListRefusesDragsThatDoNotComeFromItsOwnRows)
{
    insertProject(1, "A", "blue", "folder.fill", 0);
    insertProject(2, "B", "blue", "folder.fill", 1);
    announceChange();
    auto page = makePage();
    ProjectSettingsWidget widget(page);
    widget.resize(500, 300);
    widget.show();
    QApplication::processEvents();
    page->reorder().dragging = 1; // a row of the list is being dragged meanwhile
    QMimeData text;
    text.setText(QString::fromStdString(ProjectReorder::payload(1)));
    QWidget* viewport = widget.scrollArea().viewport();
    const QPoint below = widget.rows()[1]->mapTo(viewport, QPoint(10, 30));
    // Text from another program: the drag has no source here, though it carries a row's text.
    QDragEnterEvent enter(below, Qt::MoveAction | Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    EXPECT_FALSE(enter.isAccepted());
    EXPECT_EQ(page->reorder().draft(), std::nullopt);
    QDropEvent drop(below, Qt::MoveAction | Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    EXPECT_FALSE(drop.isAccepted());
    EXPECT_EQ(page->reorder().dragging, 1);
}

TEST_F(ProjectWidgetsTest, AScrollStepTakesOverTheRunningScrollAndTheListKeepsItsWidth)
{
    for (int index = 0; index < 20; ++index)
        insertProject(index + 1, "Project " + std::to_string(index + 1), "blue", "folder.fill", index);
    announceChange();
    ProjectSettingsWidget widget(makePage());
    widget.resize(500, 260);
    widget.show();
    QApplication::processEvents();
    QScrollArea& list = widget.scrollArea();
    QScrollBar* bar = list.verticalScrollBar();
    const auto scrollsRunning = [&] {
        const auto animations = widget.findChildren<QPropertyAnimation*>();
        return std::ranges::count_if(animations, [&](const QPropertyAnimation* animation) {
            return animation->targetObject() == bar && animation->state() == QAbstractAnimation::Running;
        });
    };

    widget.scrollTo(5, ProjectReorder::Edge::bottom);
    widget.scrollTo(8, ProjectReorder::Edge::bottom); // the next tick, before the first ended
    EXPECT_EQ(scrollsRunning(), 1);
    auto* scroll = const_cast<QAbstractAnimation*>(widget.scrolling());
    ASSERT_NE(scroll, nullptr);
    scroll->setCurrentTime(scroll->totalDuration());
    EXPECT_EQ(widget.scrolling(), nullptr);
    const ProjectRowWidget& eighth = *widget.row(8);
    EXPECT_EQ(eighth.mapTo(list.viewport(), QPoint(0, eighth.height())).y(), list.viewport()->height());
    EXPECT_EQ(list.widget()->width(), list.viewport()->width());
    EXPECT_EQ(eighth.width(), widget.row(1)->width());
}

TEST_F(ProjectWidgetsTest, RowsSlideAsideWhileTheDraftChangesOrderAndReportTheirNewPlaces)
{
    for (int index = 0; index < 3; ++index)
        insertProject(index + 1, std::string(1, static_cast<char>('A' + index)), "blue", "folder.fill", index);
    announceChange();
    auto page = makePage();
    QWidget window;
    auto* widget = showInWindow(window, page);
    auto& reorder = page->reorder();
    const auto places = [&] {
        std::map<std::int64_t, QPoint> shown;
        for (auto* row : widget->rows())
            shown.emplace(row->project().id, row->pos());
        return shown;
    };
    const auto before = places();
    const auto finishSlides = [&] {
        for (auto* row : widget->rows()) {
            if (auto* slide = const_cast<QAbstractAnimation*>(row->slide()))
                slide->setCurrentTime(slide->totalDuration());
        }
    };

    // A is dragged below C's midpoint: B and C move up, A down, each from where it was drawn.
    reorder.dragging = 1;
    const Rect last = reorder.rowFrames.at(3);
    reorder.dragMoved({ 100, last.maxY() - 2 - reorder.formFrame.y }, [](auto, auto) {});
    ASSERT_EQ(widget->rows().back()->project().id, 1);
    for (auto* row : widget->rows()) {
        ASSERT_NE(row->slide(), nullptr) << row->project().id;
        EXPECT_EQ(row->pos(), before.at(row->project().id));
    }
    // The reorder already counts with the new places.
    const auto reported = reorder.rowFrames;
    EXPECT_LT(reported.at(2).y, reported.at(3).y);
    EXPECT_LT(reported.at(3).y, reported.at(1).y);
    finishSlides();
    for (auto* row : widget->rows()) {
        EXPECT_EQ(row->slide(), nullptr);
        EXPECT_EQ(reorder.rowFrames.at(row->project().id), reported.at(row->project().id));
    }
    EXPECT_EQ(places().at(2), before.at(1));
    EXPECT_EQ(places().at(1), before.at(3));

    // Leaving the list: back to the stored order, sliding.
    reorder.dragExited();
    EXPECT_EQ(widget->rows().front()->project().id, 1);
    EXPECT_NE(widget->rows().front()->slide(), nullptr);
    finishSlides();
    EXPECT_EQ(places(), before);

    // A change of the catalogue moves rows at once.
    insertProject(4, "D", "blue", "folder.fill", -1);
    announceChange();
    ASSERT_EQ(widget->rows().front()->project().id, 4);
    for (auto* row : widget->rows())
        EXPECT_EQ(row->slide(), nullptr) << row->project().id;
}

} // namespace
} // namespace quorvel

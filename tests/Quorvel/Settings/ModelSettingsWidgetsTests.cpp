#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTest>

#include "Quorvel/Settings/CodexProblemWidget.hpp"
#include "Quorvel/Settings/ConnectionSheetWidget.hpp"
#include "Quorvel/Settings/ModelPickerPopover.hpp"
#include "Quorvel/Settings/ModelPickerPopoverWidget.hpp"
#include "Quorvel/Settings/ModelSearchListWidget.hpp"
#include "SharedUI/Sheets/DialogButtonWidget.hpp"
#include "Quorvel/Settings/ModelSettingsWidget.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "tests/Quorvel/Settings/ModelServicesFixture.hpp"
#include "tests/SharedUI/PixelProbe.hpp"

namespace quorvel {
namespace {

using Style = ModelSearchList::Style;

// Keeps a picture of each drawing for a look by eye: MODEL_SETTINGS_PICTURES names a folder.
void keep(QWidget& widget, const std::string& name)
{
    test::keepPicture(widget, "MODEL_SETTINGS_PICTURES", name);
}

class ModelSettingsWidgetsTest : public test::ModelServicesFixture {
protected:
    static CodexProblemWidget* problemIn(QWidget& row)
    {
        for (QWidget* child : row.findChildren<QWidget*>()) {
            if (auto* problem = dynamic_cast<CodexProblemWidget*>(child))
                return problem;
        }
        return nullptr;
    }

    // Whether the child shows whole inside the sheet, at least as tall as it asks to be.
    static bool shownWhole(const QWidget& child, const QWidget& sheet)
    {
        const QRect area(child.mapTo(&sheet, QPoint(0, 0)), child.size());
        return child.isVisible() && child.height() >= child.sizeHint().height() && sheet.rect().contains(area);
    }

    // Runs Qt's events as well as the model's work: children show and layouts settle there.
    bool drawnUntil(const std::function<bool()>& condition)
    {
        return pumpUntil([&] {
            QApplication::processEvents();
            return condition();
        });
    }

    static QLabel* labelIn(QWidget& row, const std::string& text)
    {
        for (QLabel* label : row.findChildren<QLabel*>())
            if (label->text().toStdString() == text)
                return label;
        return nullptr;
    }

    ~ModelSettingsWidgetsTest() override { QtTheme::apply(Appearance::light); }

    // Whether some pixel of the rectangle has (nearly) this colour.
    static bool shows(const QImage& image, const QRect& area, const QColor& colour)
    {
        for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y)
            for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x)
                if (test::near(image.pixelColor(x, y), colour, 12))
                    return true;
        return false;
    }
};

TEST_F(ModelSettingsWidgetsTest, ThePopoverDrawsLoadingAndFailedGroupsAndTheHighlightedRow)
{
    const auto ready = addServer(*other, "Ready");
    const auto loading = addServer(*other, "Loading");
    const auto failed = addServer(*other, "Failed");
    other->setModels(models({ "Alpha", "Beta" }), ready);
    other->setChecking(true, loading);
    other->markListFailed(failed);
    for (const auto appearance : { Appearance::light, Appearance::dark }) {
        QtTheme::apply(appearance);
        ModelPickerPopoverWidget popover(other, "quick", services, language, {});
        popover.show();
        QApplication::processEvents();
        EXPECT_EQ(popover.width(), 300);
        EXPECT_EQ(popover.height(), 34 + 1 + 300);
        const auto& list = popover.model().list();
        ASSERT_EQ(list.highlighted(), (ModelPick { ready, "Alpha-id" }));
        const QImage image = test::grabbed(popover.list().canvas());
        const auto& row = list.lines()[*list.highlightedLine()];
        EXPECT_TRUE(test::near(image.pixelColor(20, static_cast<int>(row.top + 2)), QtTheme::color(ColorToken::accent)));
        // The loading group's mark and the failed group's retry, both at the right of their headers.
        const auto& loadingHeader = list.lines()[3];
        EXPECT_EQ(loadingHeader.title, "Loading");
        EXPECT_TRUE(shows(image, QRect(250, static_cast<int>(loadingHeader.top + 8), 40, 14),
            QtTheme::color(ColorToken::secondaryLabel)));
        const auto retry = popover.list().canvas().retryBox(4).toAlignedRect();
        EXPECT_TRUE(shows(image, retry, QtTheme::color(ColorToken::accent)));
        keep(popover, appearance == Appearance::light ? "popover-light" : "popover-dark");
    }

    // A click on the failed group's retry counts it (and checks nothing over this store).
    ModelPickerPopoverWidget popover(other, "quick", services, language, {});
    popover.show();
    auto& canvas = popover.list().canvas();
    const QPoint retry = canvas.retryBox(4).center().toPoint();
    QMouseEvent release(QEvent::MouseButtonRelease, retry, canvas.viewport()->mapToGlobal(retry), Qt::LeftButton,
        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(canvas.viewport(), &release);
    EXPECT_EQ(clicks(), (std::vector<UsageEvent::Control> { UsageEvent::Control::modelListRetry }));
}

// In the popover the pointer highlights the row under it, also a row that scrolls under a pointer
// that stays put; once the keys move the highlight, that pointer leaves it to them until it moves.
TEST_F(ModelSettingsWidgetsTest, ThePopoversHighlightFollowsThePointerUntilTheKeysLead)
{
    const auto id = addServer(*other, "Local");
    std::vector<std::string> names;
    for (int index = 1; index <= 30; ++index)
        names.push_back("Model " + std::to_string(index));
    other->setModels(models(names), id);
    ModelPickerPopoverWidget popover(other, "quick", services, language, {});
    popover.move(100, 100);
    popover.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popover));
    auto& canvas = popover.list().canvas();
    QScrollBar& bar = *canvas.verticalScrollBar();
    const auto& list = popover.model().list();
    const auto pickAt = [&](QPoint at) {
        const auto line = list.lineAt(at.y() + bar.value());
        return line ? list.lines()[*line].pick : std::nullopt;
    };
    // As the window system does: the pointer put there, then the move that reports it.
    const auto movePointer = [&](QPoint at) {
        const QPoint global = canvas.viewport()->mapToGlobal(at);
        QCursor::setPos(global);
        QTest::mouseMove(popover.windowHandle(), popover.mapFromGlobal(global));
    };
    const QPoint at(60, 100);
    movePointer(at);
    ASSERT_TRUE(pickAt(at));
    EXPECT_TRUE(drawnUntil([&] { return list.highlighted() == pickAt(at); }));
    bar.setValue(static_cast<int>(3 * ModelSearchList::rowHeight));
    EXPECT_TRUE(drawnUntil([&] { return list.highlighted() == pickAt(at); })) << "the row scrolled under the pointer";

    // Down until the highlight leaves the view and the list scrolls after it.
    const int scrolled = bar.value();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    for (int press = 0; press < 20 && bar.value() == scrolled; ++press)
        QApplication::sendEvent(&popover.list().searchField(), &down);
    ASSERT_NE(bar.value(), scrolled);
    const auto keyed = list.highlighted();
    QApplication::processEvents(); // where a move for the scrolled rows would come
    QApplication::processEvents();
    EXPECT_EQ(list.highlighted(), keyed) << "the resting pointer took the highlight";
    movePointer(at + QPoint(0, 1));
    EXPECT_TRUE(drawnUntil([&] { return list.highlighted() == pickAt(at); }));
    QCursor::setPos(0, 0);
}

TEST_F(ModelSettingsWidgetsTest, TheInlineListShowsItsLoadingAndFailureViews)
{
    const auto id = addServer(*other, "Local");
    std::vector<ModelPick> picks;
    ModelSearchList list({ other, { id }, Style::inlined, std::nullopt, [&](const ModelPick& pick) { picks.push_back(pick); } },
        services, language);
    ModelSearchListWidget widget(list);
    widget.show();
    EXPECT_EQ(widget.width(), 360);
    other->setChecking(true, id);
    EXPECT_EQ(widget.shownContent(), 1);
    keep(widget, "inline-loading");
    other->setChecking(false, id);
    other->markListFailed(id);
    EXPECT_EQ(widget.shownContent(), 2);
    keep(widget, "inline-failed");
    widget.retryButton().click();
    EXPECT_EQ(clicks(), (std::vector<UsageEvent::Control> { UsageEvent::Control::modelListRetry }));
    other->setModels(models({ "Alpha", "Beta" }), id);
    EXPECT_EQ(widget.shownContent(), 0);
    widget.searchField().setFocus();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(&widget.searchField(), &down);
    EXPECT_EQ(picks, (std::vector<ModelPick> { { id, "Alpha-id" } }));
}

// Each problem's warning shows all its lines in the sheet, in either language: the longest, a
// codex that cannot run, takes four at the sheet's width.
TEST_F(ModelSettingsWidgetsTest, TheCodexSheetShowsEveryLineOfItsWarning)
{
    for (const auto resolved : { AppLanguage::Resolved::english, AppLanguage::Resolved::korean }) {
        for (const int status : { 127, 1 }) { // cannot run; not logged in
            SCOPED_TRACE(std::to_string(status) + (resolved == AppLanguage::Resolved::korean ? " ko" : " en"));
            installCodex(status);
            const auto sheet = std::make_shared<ConnectionSheet>(
                store, ConnectionSheet::Target::add(), services, [] {}, [resolved] { return resolved; });
            ConnectionSheetWidget widget(sheet);
            widget.show();
            ASSERT_TRUE(pumpUntil([&] { return sheet->codex().runsUnderWay() == 0; }));
            QLabel* warning = nullptr;
            ASSERT_TRUE(drawnUntil([&] {
                auto* problem = problemIn(widget.codexRow());
                for (QLabel* label : problem ? problem->findChildren<QLabel*>() : QList<QLabel*> {})
                    if (label->wordWrap())
                        warning = label;
                return warning && warning->isVisible();
            }));
            EXPECT_EQ(warning->text().toStdString(),
                message(status == 127 ? CodexProblem::cannotRun : CodexProblem::notLoggedIn).resolved(resolved));
            EXPECT_TRUE(drawnUntil([&] { return warning->height() >= warning->heightForWidth(warning->width()); }))
                << warning->text().toStdString() << ": " << warning->height() << " of "
                << warning->heightForWidth(warning->width()) << " at " << warning->width();
            keep(widget, "sheet-codex-warning-" + std::to_string(status));
        }
    }
}

TEST_F(ModelSettingsWidgetsTest, TheCodexSheetFollowsTheCheckAndCopiesTheFix)
{
    const auto sheet = std::make_shared<ConnectionSheet>(store, ConnectionSheet::Target::add(), services, [] {}, language);
    ConnectionSheetWidget widget(sheet);
    widget.show();
    EXPECT_EQ(widget.width(), 420);
    EXPECT_EQ(widget.kindPicker().count(), 6);
    EXPECT_FALSE(widget.codexRow().findChildren<QWidget*>().isEmpty());
    keep(widget, "sheet-codex-checking");
    ASSERT_TRUE(pumpUntil([&] { return sheet->codex().runsUnderWay() == 0; }));
    QApplication::processEvents();
    auto* problem = problemIn(widget.codexRow());
    ASSERT_NE(problem, nullptr);
    // The sheet grows for the problem's lines and its Check Again button once they show.
    // The app's own dialog button, as the sheet's others.
    auto* again = widget.codexRow().findChild<DialogButtonWidget*>();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->text().toStdString(), sheet->text("connectionCheckAgain"));
    EXPECT_TRUE(drawnUntil([&] { return shownWhole(*problem, widget) && shownWhole(*again, widget); }));
    keep(widget, "sheet-codex-problem");
    problem->copyButton().click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "npm install -g @openai/codex");
    EXPECT_EQ(clicks(), (std::vector<UsageEvent::Control> { UsageEvent::Control::codexCommandCopy }));

    installCodex(0);
    sheet->checkAgain();
    ASSERT_TRUE(pumpUntil([&] { return sheet->codex().runsUnderWay() == 0; }));
    EXPECT_EQ(problemIn(widget.codexRow()), nullptr);
    auto* loggedIn = labelIn(widget.codexRow(), sheet->text("connectionLoggedIn"));
    ASSERT_NE(loggedIn, nullptr);
    EXPECT_TRUE(drawnUntil([&] { return shownWhole(*loggedIn, widget); }));
    keep(widget, "sheet-codex-ready");

    widget.kindPicker().setCurrentIndex(5); // compatible: the server's fields
    EXPECT_TRUE(widget.addressField().isVisibleTo(&widget));
    widget.addressField().setText("http://example.com/v1");
    sheet->setAddress("http://example.com/v1");
    sheet->save();
    EXPECT_TRUE(widget.addressError().isVisibleTo(&widget));
    keep(widget, "sheet-address-error");
}

TEST_F(ModelSettingsWidgetsTest, ConnectionRowsDrawEachStatus)
{
    const auto connected = addServer(*other, "Connected");
    const auto rejected = *other->add(ModelKind::openAI, "", std::nullopt, "sk");
    const auto unreachable = *other->add(ModelKind::codex, "", std::nullopt, std::nullopt);
    const auto checking = addServer(*other, "Checking");
    other->setStatus(ConnectionStatus::connected, connected);
    other->setStatus(ConnectionStatus::keyRejected, rejected);
    other->setStatus(ConnectionStatus::codexNotFound, unreachable);
    other->setChecking(true, checking);
    for (const auto appearance : { Appearance::light, Appearance::dark }) {
        QtTheme::apply(appearance);
        ModelSettingsWidget page(std::make_unique<ModelSettingsPage>(other, services, language));
        page.resize(620, 400);
        page.show();
        QApplication::processEvents();
        const std::vector<std::pair<Uuid, ColorToken>> dots { { connected, ColorToken::productive },
            { rejected, ColorToken::destructive }, { unreachable, ColorToken::overBudget } };
        for (const auto& [id, token] : dots) {
            auto* row = page.row(id);
            ASSERT_NE(row, nullptr);
            EXPECT_TRUE(shows(test::grabbed(*row), QRect(0, 0, row->width(), row->height()), QtTheme::color(token)));
        }
        keep(page, appearance == Appearance::light ? "page-light" : "page-dark");
    }
}

} // namespace
} // namespace quorvel

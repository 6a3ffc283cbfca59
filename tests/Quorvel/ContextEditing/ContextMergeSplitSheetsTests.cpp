#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "Quorvel/MainWindow/OpenContextTracker.hpp"
#include "Quorvel/ContextEditing/ContextEditSheets.hpp"
#include "Quorvel/ContextEditing/SplitList.hpp"
#include "SharedUI/Sheets/DialogButtonWidget.hpp"
#include "SharedUI/Widgets/OneLineLabel.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "tests/Quorvel/ModelFixture.hpp"
#include "tests/SharedUI/PixelProbe.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"
#include "tests/support/Coroutines.hpp"

namespace quorvel {
namespace {

class ContextMergeSplitSheetsTest : public test::ModelFixture {
protected:
    ContextMergeSplitSheetsTest()
    {
        const double today = noon.secondsSince1970();
        insertContext({ .id = 1, .name = "Quarterly report", .createdAt = today - 7200, .lastActivityAt = today - 60 });
        insertContext({ .id = 2, .name = "Mail", .lastActivityAt = today - 120 });
        insertContext({ .id = 3, .name = "Reading list", .status = "closed", .lastActivityAt = today - 86'400 });
        insertContext({ .id = 4, .name = "Old draft", .lastActivityAt = today - 86'400 * 40 });
        db->execute("INSERT INTO projects (id, name, color, icon, created_at) VALUES (7, 'Clients', 'orange', 'folder', 0)");
        db->execute("UPDATE contexts SET project_id = 7 WHERE id = 2");
        tracker->start();
        candidates->start();
        content = ContentView::make({ environment(), settings, tracker, {}, {}, {} });
        settle();
        sheets = std::make_unique<ContextEditSheets>(window,
            ContextEditSheets::Requests { renaming, content, merging, splitting },
            ContextEditSheets::Sources { MainContextEditActions(services()), services(), [this] { return catalog; },
                [this] { return language; }, [this] { return candidates; }, [] { return calendar(); } });
        window.show();
        quiet();
    }

    ~ContextMergeSplitSheetsTest() override
    {
        sheets.reset();
        quiet();
    }

    static AppCalendar calendar() { return AppCalendar("en_US", "America/New_York"); }

    // Lets the lists, searches and loads end.
    void quiet()
    {
        EXPECT_TRUE(test::runMainExecutorUntil([this] {
            QApplication::processEvents();
            const auto* sheet = sheets ? sheets->mergeSheet() : nullptr;
            return context.poll() == 0 && !catalog->isLoading() && !candidates->isLoading()
                && (!sheet || !sheet->picker() || !sheet->picker()->model().isSearching())
                && (!sheet || !sheet->confirmation() || !sheet->confirmation()->model().isLoading());
        }));
    }

    ContextEditServices services()
    {
        return {
            .store = [this] { return store; },
            .track = [](UsageEvent) {},
            .executor = MainExecutor::get(),
            .now = [this] { return now; },
        };
    }

    void addSession(std::int64_t id, double start, double end)
    {
        db->run("INSERT INTO sessions (id, context_id, name, start_at, end_at) VALUES (?, 1, ?, ?, ?)",
            { id, "Session " + std::to_string(id), start, end });
        insertActivity(id * 10, 1, start, end, id);
    }

    void openSplit()
    {
        test::runUntilDone(context, splitting->open(1, std::nullopt));
        quiet();
        ASSERT_NE(sheets->splitSheet(), nullptr);
    }

    AppLanguage::Resolved language = AppLanguage::Resolved::english;
    QWidget window;
    std::shared_ptr<OpenContextTracker> tracker
        = OpenContextTracker::make([this] { return std::shared_ptr<DayReader>(reader); }, center, context.get_executor());
    std::shared_ptr<ContentView> content;
    std::shared_ptr<ProjectCatalog> catalog = ProjectCatalog::make({ services(), center });
    std::shared_ptr<MergeCandidates> candidates = MergeCandidates::make({ services(), center });
    std::shared_ptr<ContextRenameRequest> renaming = std::make_shared<ContextRenameRequest>();
    std::shared_ptr<ContextMergeRequest> merging = std::make_shared<ContextMergeRequest>();
    std::shared_ptr<ContextSplitRequest> splitting = ContextSplitRequest::make([this] { return store; });
    std::unique_ptr<ContextEditSheets> sheets;
};

TEST_F(ContextMergeSplitSheetsTest, TypingArrowsAndReturnReachTheConfirmationAndReturnMerges)
{
    merging->open(1, std::nullopt);
    ContextMergeSheetWidget* sheet = sheets->mergeSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(sheet->picker(), nullptr);
    MergePickerWidget& picker = *sheet->picker();
    EXPECT_EQ(picker.rows().size(), 2u); // the recent ones, not the source
    EXPECT_EQ(sheet->buttons().size(), 1u);

    QTest::keyClicks(&picker.searchField(), "r");
    quiet();
    EXPECT_EQ(picker.rows().size(), 2u); // "Reading list" and "Old draft"
    QTest::keyClick(&picker.searchField(), Qt::Key_Down);
    QTest::keyClick(&picker.searchField(), Qt::Key_Down); // held at the last row
    EXPECT_EQ(picker.model().highlighted(), 1);
    EXPECT_EQ(picker.searchField().cursorPosition(), 1); // the field never saw the arrows
    QTest::keyClick(&picker.searchField(), Qt::Key_Return);
    quiet();

    ASSERT_EQ(sheets->mergeSheet(), sheet); // the same dialog, now confirming
    ASSERT_NE(sheet->confirmation(), nullptr);
    EXPECT_EQ(merging->sheet.get()->targetID, 4);
    EXPECT_EQ(sheet->buttons().size(), 2u);
    EXPECT_TRUE(sheet->buttons().at(1)->isEnabled());
    QTest::keyClick(sheet, Qt::Key_Return);
    ASSERT_TRUE(test::runMainExecutorUntil([&] { return !merging->sheet.get(); }));
    EXPECT_EQ(merging->pendingSelection.get(), (ContextMergeRequest::Selection { 1, 4 }));
    EXPECT_EQ(store->resolvedContext(1)->id, 4);
}

TEST_F(ContextMergeSplitSheetsTest, EscapeCancelsAtEitherStage)
{
    for (const std::optional<std::int64_t> target : { std::optional<std::int64_t>(), std::optional<std::int64_t>(2) }) {
        merging->open(1, target);
        ContextMergeSheetWidget* sheet = sheets->mergeSheet();
        ASSERT_NE(sheet, nullptr);
        quiet();
        QWidget* focus = target ? static_cast<QWidget*>(sheet) : &sheet->picker()->searchField();
        QTest::keyClick(focus, Qt::Key_Escape);
        quiet();
        EXPECT_EQ(merging->sheet.get(), std::nullopt);
        EXPECT_EQ(sheets->mergeSheet(), nullptr);
    }
    EXPECT_EQ(store->resolvedContext(1)->id, 1);
}

TEST_F(ContextMergeSplitSheetsTest, ThePickerDrawsItsRowsOrTheNoMatchLine)
{
    merging->open(1, std::nullopt);
    ContextMergeSheetWidget* sheet = sheets->mergeSheet();
    MergePickerWidget& picker = *sheet->picker();
    QTest::keyClick(&picker.searchField(), Qt::Key_Down);
    quiet();
    EXPECT_EQ(picker.list().height(), 96); // two rows of 44 and 4 above and below
    EXPECT_TRUE(picker.noMatchBox().isHidden());
    const QImage drawn = test::grabbed(*sheet);
    const QRect second = picker.rows().at(1)->geometry().translated(picker.rows().at(1)->parentWidget()->mapTo(sheet, QPoint()));
    const QColor tint = drawn.pixelColor(second.left() + 3, second.center().y());
    EXPECT_TRUE(test::near(tint, test::over(QtTheme::color(ColorToken::accent), 0.16, tint), 40)) << tint.name().toStdString();

    QTest::keyClicks(&picker.searchField(), "zzz");
    quiet();
    EXPECT_TRUE(picker.list().isHidden());
    EXPECT_FALSE(picker.noMatchBox().isHidden());
    EXPECT_EQ(picker.noMatch().text(), "No matching contexts");
    EXPECT_EQ(picker.noMatch().textFormat(), Qt::PlainText);
}

TEST_F(ContextMergeSplitSheetsTest, TheConfirmationKeepsItsHeightWhileACardIsBlank)
{
    merging->open(1, 2);
    quiet();
    ContextMergeSheetWidget* loaded = sheets->mergeSheet();
    ASSERT_NE(loaded->confirmation(), nullptr);
    const int height = loaded->confirmation()->box().sizeHint().height();
    EXPECT_TRUE(loaded->buttons().at(1)->isEnabled());
    test::grabbed(*loaded);

    merging->open(1, 99); // a target that is gone
    quiet();
    ContextMergeSheetWidget* blank = sheets->mergeSheet();
    ASSERT_NE(blank->confirmation(), nullptr);
    EXPECT_EQ(blank->confirmation()->box().sizeHint().height(), height);
    EXPECT_FALSE(blank->buttons().at(1)->isEnabled());
}

TEST_F(ContextMergeSplitSheetsTest, TheSplitSheetListsThreeDaysAndScrollsALongList)
{
    const double today = calendar().startOfDay(noon).secondsSince1970();
    for (int dayOffset = 0; dayOffset < 3; ++dayOffset)
        for (int hour = 0; hour < 4; ++hour) {
            const double start = today - 86'400 * dayOffset + 3600 * (8 + hour);
            addSession(100 + dayOffset * 10 + hour, start, start + 1800);
        }
    openSplit();
    ContextSplitSheetWidget& sheet = *sheets->splitSheet();
    EXPECT_EQ(sheet.checkBoxes().size(), 12u);
    EXPECT_EQ(sheet.sessionList().height(), 230);
    EXPECT_GT(sheet.sessionList().scrollArea().verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(sheet.destinationList().height(), 52); // the new row alone, 44 and 4 around
    EXPECT_TRUE(sheet.keepOneNotice().isHidden());
    EXPECT_FALSE(sheet.buttons().at(1)->isEnabled());
    EXPECT_TRUE(sheet.nameField().hasFocus() || !QApplication::focusWidget());

    for (auto* box : sheet.checkBoxes())
        box->setChecked(true);
    EXPECT_FALSE(sheet.keepOneNotice().isHidden());
    sheet.checkBoxes().front()->setChecked(false);
    sheet.nameField().setText("Mornings");
    Q_EMIT sheet.nameField().textEdited("Mornings");
    EXPECT_TRUE(sheet.keepOneNotice().isHidden());
    EXPECT_TRUE(sheet.buttons().at(1)->isEnabled());
    test::grabbed(sheet);
}

// The one-line texts of a sheet that something around them cuts off (a list narrower than its
// rows, the sheet's edge): they would end without their ellipsis.
std::vector<std::string> cutLines(QWidget& sheet)
{
    std::vector<std::string> cut;
    for (const auto* label : sheet.findChildren<OneLineLabel*>()) {
        if (!label->isVisibleTo(&sheet))
            continue;
        const int left = label->mapTo(&sheet, QPoint(0, 0)).x();
        for (const QWidget* around = label->parentWidget(); around; around = around->parentWidget()) {
            const int aroundLeft = around->mapTo(&sheet, QPoint(0, 0)).x();
            if (left < aroundLeft || left + label->width() > aroundLeft + around->width()) {
                cut.push_back(label->text());
                break;
            }
            if (around == &sheet)
                break;
        }
    }
    return cut;
}

TEST_F(ContextMergeSplitSheetsTest, LongNamesEndInAnEllipsisInsideTheFormWidthInEitherLanguageAndAppearance)
{
    db->execute("UPDATE contexts SET name = 'Landing page hero copy and the pricing table for the spring launch' WHERE id = 1");
    db->execute("UPDATE contexts SET name = '분기 보고서 초안과 이사회 발표 자료 정리 및 검토' WHERE id = 2");
    db->execute("UPDATE projects SET name = 'Website relaunch for the spring campaign' WHERE id = 7");
    db->execute("UPDATE contexts SET project_id = 7 WHERE id IN (1, 2)");
    const double today = calendar().startOfDay(noon).secondsSince1970();
    addSession(10, today + 3600, today + 7200);
    db->run("INSERT INTO sessions (id, context_id, name, start_at, end_at) VALUES (11, 1, ?, ?, ?)",
        { std::string("가격표 실험: 연간 요금제와 월간 요금제의 비교 검토"), today + 8000, today + 9000 });
    db->execute("UPDATE contexts SET merged_into = 1, name = 'Pricing table experiments with annual plans' WHERE id = 3");
    center->post(ContextStore::didChangeNotification); // the recent list and the projects load again
    quiet();
    for (const auto tongue : { AppLanguage::Resolved::english, AppLanguage::Resolved::korean }) {
        language = tongue;
        for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
            QtTheme::apply(appearance);
            const std::string suffix = std::string(tongue == AppLanguage::Resolved::korean ? "-ko" : "-en")
                + (appearance == Appearance::dark ? "-dark" : "-light");

            merging->open(2, std::nullopt);
            quiet();
            ContextMergeSheetWidget* merge = sheets->mergeSheet();
            ASSERT_NE(merge, nullptr);
            EXPECT_EQ(merge->width(), 320);
            EXPECT_EQ(merge->picker()->rows().size(), 1u); // the first context, with its project
            EXPECT_EQ(cutLines(*merge), std::vector<std::string> {});
            test::keepPicture(*merge, "SHEET_PICTURES", "merge-picker" + suffix);
            merging->sheet.set(std::nullopt);
            merging->open(2, 1);
            quiet();
            ASSERT_NE(sheets->mergeSheet()->confirmation(), nullptr);
            EXPECT_EQ(cutLines(*sheets->mergeSheet()), std::vector<std::string> {});
            test::keepPicture(*sheets->mergeSheet(), "SHEET_PICTURES", "merge-confirm" + suffix);
            merging->sheet.set(std::nullopt);
            quiet();

            openSplit();
            ContextSplitSheetWidget& split = *sheets->splitSheet();
            EXPECT_EQ(split.width(), 320);
            EXPECT_EQ(cutLines(split), std::vector<std::string> {});
            test::keepPicture(split, "SHEET_PICTURES", "split" + suffix);
            splitting->sheet.set(std::nullopt);
            quiet();
        }
    }
    QtTheme::apply(Appearance::light);
}

TEST_F(ContextMergeSplitSheetsTest, ASplitClosesTheSheetAndAFailedOneShowsItsError)
{
    const double today = calendar().startOfDay(noon).secondsSince1970();
    addSession(10, today + 3600, today + 7200);
    addSession(11, today + 8000, today + 9000);
    openSplit();
    ContextSplitSheetWidget* sheet = sheets->splitSheet();
    sheet->checkBoxes().back()->setChecked(true);
    sheet->nameField().setText("Afternoon");
    Q_EMIT sheet->nameField().textEdited("Afternoon");
    db->execute("CREATE TRIGGER refuse BEFORE INSERT ON contexts BEGIN SELECT RAISE(ABORT, 'refused'); END");
    sheet->buttons().at(1)->click();
    ASSERT_TRUE(test::runMainExecutorUntil([&] { return !sheet->model().isSplitting(); }));
    EXPECT_EQ(sheets->splitSheet(), sheet);
    EXPECT_FALSE(sheet->errorLine().isHidden());
    EXPECT_EQ(sheet->errorLine().text(), "The sessions could not be moved. Try again.");

    db->execute("DROP TRIGGER refuse");
    sheet->buttons().at(1)->click();
    ASSERT_TRUE(test::runMainExecutorUntil([&] { return !splitting->sheet.get(); }));
    quiet();
    EXPECT_EQ(sheets->splitSheet(), nullptr);
    EXPECT_EQ(value("SELECT COUNT(*) FROM sessions WHERE context_id = 1"), 1);
}

} // namespace
} // namespace quorvel

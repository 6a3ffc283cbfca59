// The notes list and the composer drawn offscreen and driven with key events and the cards' menus.
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <boost/asio/io_context.hpp>

#include <gtest/gtest.h>

#include "Foundation/MainExecutor.hpp"
#include "Quorvel/Notes/ContextNoteEditor.hpp"
#include "Quorvel/Notes/ContextNoteCardWidget.hpp"
#include "Quorvel/Notes/ContextNoteComposerWidget.hpp"
#include "Quorvel/Notes/ContextNoteEditorWidget.hpp"
#include "Quorvel/Notes/ContextNoteListWidget.hpp"
#include "Quorvel/Notes/ContextNoteText.hpp"
#include "SharedUI/Language/QtLanguage.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "tests/SharedUI/PixelProbe.hpp"
#include "tests/support/WallClock.hpp"

namespace quorvel {
namespace {

using Result = ContextNotePanel::WriteResult;

class ContextNotePanelWidgetTest : public testing::Test {
protected:
    ContextNotePanelWidgetTest()
    {
        panel->setActions({
            .send = [this](std::string text) { asked.push_back("send " + text); },
            // Answers at once, as the inspector does once the store answered.
            .save =
                [this](std::int64_t id, std::string text) {
                    asked.push_back("save " + std::to_string(id) + " " + text);
                    auto edits = panel->edits();
                    edits.answer(id, std::move(text),
                        saveResult == Result::failed ? UnsavedNoteEdits::Answer::refused : UnsavedNoteEdits::Answer::stored);
                    panel->setEdits(std::move(edits));
                },
            .remove = [this](std::int64_t id) -> boost::asio::awaitable<Result> {
                asked.push_back("delete " + std::to_string(id));
                co_return Result::done;
            },
        });
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(16, 16, 16, 16);
        layout->addWidget(list);
        layout->addStretch(1);
        layout->addWidget(composer);
        window.resize(320, 700);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        settle();
    }

    ~ContextNotePanelWidgetTest() override
    {
        window.close();
        settle();
    }

    // Lets Qt lay out, paint and deliver, and the panel's actions end.
    void settle()
    {
        for (int round = 0; round < 3; ++round) {
            QApplication::processEvents();
            auto& loop = MainExecutor::defaultContext();
            loop.restart();
            loop.poll();
        }
    }

    void type(QWidget* widget, const std::string& text)
    {
        for (const char character : text) {
            if (character == '\n')
                QTest::keyClick(widget, Qt::Key_Return);
            else
                QTest::keyClicks(widget, QString(QChar(character)));
        }
        settle();
    }

    void commit(QWidget* widget)
    {
        QTest::keyClick(widget, Qt::Key_Return, Qt::ControlModifier);
        settle();
    }

    // Opens the card's context menu and chooses its entry (0 Edit, 1 Delete) once the menu has
    // gone, as a menu does.
    void choose(ContextNoteCardWidget* card, int entry)
    {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 10), card->mapToGlobal(QPoint(20, 10)));
        QApplication::sendEvent(card, &event);
        settle(); // the menu shows once the event has been handled
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        std::vector<std::string> titles;
        const auto actions = menu->actions();
        for (const QAction* action : actions)
            titles.push_back(action->text().toStdString());
        EXPECT_EQ(titles, (std::vector<std::string> { "Edit", "Delete" }));
        menu->close();
        // The offscreen platform leaves the window inactive after a popup; a desktop does not.
        QApplication::setActiveWindow(&window);
        actions[entry]->trigger();
        settle();
    }

    ContextNoteCardWidget* card(std::size_t index) const { return list->cards().at(index); }
    int editorHeight() const { return composer->editor()->height(); }

    const test::WallClock wall;
    Date now = wall(2026, 3, 11, 15);
    std::vector<std::string> asked;
    std::vector<UsageEvent::Control> clicks;
    Result saveResult = Result::done;
    AppLanguage::Resolved language = AppLanguage::Resolved::english; // the app's, as the inspector hands it on
    std::shared_ptr<ContextNotePanel> panel = ContextNotePanel::make({
        .executor = MainExecutor::get(),
        .now = [this] { return now; },
        .calendar = [this] { return wall.calendar(); },
        .language = [this] { return language; },
        .trackClick = [this](UsageEvent::Control control) { clicks.push_back(control); },
    });
    QWidget window;
    ContextNoteListWidget* list = new ContextNoteListWidget(panel, &window);
    ContextNoteComposerWidget* composer = new ContextNoteComposerWidget(panel, &window);
};

TEST_F(ContextNotePanelWidgetTest, ShowsNothingWithoutNotesAndWhoWroteEachNoteAndWhen)
{
    EXPECT_TRUE(list->isHidden());
    panel->setNotes({
        { 1, 1, "mine", wall(2026, 3, 11, 9, 5), std::nullopt },
        { 2, 1, "<b>not bold</b>", wall(2026, 3, 10, 14, 30), "Codex" },
        { 3, 1, "nameless", wall(2026, 3, 11, 10), "" },
    });
    settle();
    ASSERT_FALSE(list->isHidden());
    EXPECT_EQ(list->title()->text(), "Notes");
    ASSERT_EQ(list->cards().size(), 3u);

    EXPECT_EQ(card(0)->agentLabel(), nullptr); // the user's own: the stamp alone
    EXPECT_EQ(card(0)->stampLabel()->text(), "09:05");
    ASSERT_NE(card(1)->agentLabel(), nullptr);
    EXPECT_EQ(card(1)->agentLabel()->text(), "Codex");
    EXPECT_EQ(card(1)->stampLabel()->text(), "3/10 14:30"); // written yesterday
    ASSERT_NE(card(2)->agentLabel(), nullptr); // an empty agent still shows the mark and the dot
    EXPECT_EQ(card(2)->agentLabel()->text(), "");
    EXPECT_EQ(card(1)->textView()->text(), "<b>not bold</b>");

    // The card's fill, and the more-actions button only while the pointer is over the card.
    const QImage image = test::grabbed(*card(0));
    const QColor fill = QtTheme::color(ColorToken::quaternaryLabel);
    EXPECT_TRUE(test::near(image.pixelColor(image.width() / 2, image.height() - 3),
        test::over(QColor(fill.red(), fill.green(), fill.blue()), fill.alphaF() * 0.5,
            QtTheme::color(ColorToken::windowBackground))));
    EXPECT_TRUE(card(0)->moreActionsButton()->isHidden());
    panel->pointerEntered(1);
    EXPECT_FALSE(card(0)->moreActionsButton()->isHidden());
}

TEST_F(ContextNotePanelWidgetTest, TheComposerGrowsLineByLineUpToItsLimitThenScrolls)
{
    ContextNoteEditorWidget* editor = composer->editor();
    EXPECT_EQ(editorHeight(), ContextNotePanel::composerMinHeight);
    std::vector<int> heights { editorHeight() };
    for (int line = 2; line <= 14; ++line) {
        type(editor, "\n"); // a trailing break counts at once
        const int grown = editorHeight();
        type(editor, "x");
        EXPECT_EQ(editorHeight(), grown) << "line " << line;
        if (grown < ContextNoteEditor::maxHeight) { // every line in sight, the first too
            EXPECT_EQ(editor->verticalScrollBar()->maximum(), 0) << "line " << line;
        }
        heights.push_back(grown);
    }
    EXPECT_EQ(heights.back(), ContextNoteEditor::maxHeight);
    // Past the minimum each line adds one line's height, until the limit.
    std::vector<int> steps;
    for (std::size_t index = 1; index < heights.size(); ++index)
        if (heights[index - 1] > ContextNotePanel::composerMinHeight && heights[index] < ContextNoteEditor::maxHeight)
            steps.push_back(heights[index] - heights[index - 1]);
    ASSERT_GE(steps.size(), 3u);
    for (const int step : steps)
        EXPECT_NEAR(step, steps.front(), 1);
    EXPECT_GT(steps.front(), 10);
    EXPECT_GT(editor->verticalScrollBar()->maximum(), 0); // it scrolls
    EXPECT_FALSE(editor->verticalScrollBar()->isVisible());
    EXPECT_FALSE(editor->horizontalScrollBar()->isVisible());
}

// A note not added, or the edit of a note deleted elsewhere, that came back into the draft.
TEST_F(ContextNotePanelWidgetTest, WhatCameBackIntoTheDraftIsSaidUnderTheComposerUntilTheDraftChanges)
{
    const std::pair<NoteDraftLine, const char*> lines[] = {
        { NoteDraftLine::notAdded, "The note could not be added. Try again." },
        { NoteDraftLine::noteGone,
            "The note was deleted elsewhere before your changes to it were saved. They are kept here." },
    };
    for (const auto& [kind, text] : lines) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(composer->draftLine()->isHidden());
        panel->setDraft("the text that came back");
        panel->setDraftLine(kind); // as the inspector does after putting the text back
        settle();
        ASSERT_TRUE(composer->draftLine()->isVisible());
        EXPECT_EQ(composer->draftLine()->text(), text);
        // Under the box, drawn in the error ink, and never cut.
        const QRect line = composer->draftLine()->geometry();
        EXPECT_GE(line.top(), composer->editor()->parentWidget()->geometry().bottom());
        EXPECT_EQ(line.height(), composer->draftLine()->heightForWidth(line.width()));
        if (kind == NoteDraftLine::notAdded) { // one line where it fits
            EXPECT_LT(line.height(), 2 * composer->draftLine()->fontMetrics().lineSpacing());
        }
        EXPECT_EQ(composer->draftLine()->palette().color(QPalette::WindowText), QtTheme::color(ColorToken::redInk));
        // A switch of the app language says it anew.
        language = AppLanguage::Resolved::korean;
        QtLanguage::apply(language);
        EXPECT_EQ(composer->draftLine()->text().toStdString(), localizedString(std::string_view(*textKey(kind)), language));
        language = AppLanguage::Resolved::english;
        QtLanguage::apply(language);
        EXPECT_EQ(composer->draftLine()->text(), text);

        type(composer->editor(), "!");
        EXPECT_EQ(panel->draftLine(), NoteDraftLine::none);
        EXPECT_TRUE(composer->draftLine()->isHidden());
    }
}

TEST_F(ContextNotePanelWidgetTest, ARefusedSaveComesBackUnderItsNoteWithItsLineWhileTypingGoesOnInTheComposer)
{
    panel->setNotes({ { 1, 1, "first", now, std::nullopt }, { 2, 1, "second", now, std::nullopt } });
    ContextNoteEditorWidget* draft = composer->editor();
    draft->setFocus();
    settle();
    type(draft, "typing on");
    // As the inspector hands them back: a save of the first note that the store refused after
    // its editor had been closed, and a new note it did not add.
    panel->setEdits({ UnsavedNoteEdits::Open { 1, "first, refused", true }, {} });
    panel->setDraft("the note that came back\n\ntyping on");
    panel->setDraftLine(NoteDraftLine::notAdded);
    settle();

    ASSERT_NE(card(0)->editor(), nullptr);
    EXPECT_EQ(card(0)->editor()->text(), "first, refused");
    EXPECT_EQ(window.focusWidget(), draft);
    EXPECT_EQ(draft->verticalScrollBar()->value(), 0); // the text that came back is in sight
    const QLabel* line = card(0)->failureLabel();
    ASSERT_TRUE(line->isVisible());
    EXPECT_EQ(line->text(), "The note could not be saved. Try again.");
    EXPECT_TRUE(composer->draftLine()->isVisible());
    const QImage picture = test::grabbed(window);
    for (const QLabel* label : { line, static_cast<const QLabel*>(composer->draftLine()) }) {
        const QRect area(label->mapTo(&window, QPoint(0, 0)), label->size());
        EXPECT_TRUE(test::holds(picture, area, QtTheme::color(ColorToken::redInk), 40)) << label->text().toStdString();
    }
    test::keepPicture(window, "NOTE_PANEL_PICTURES", "refused-save-and-note");

    // Narrower than the line, it wraps and keeps every word.
    window.resize(230, 700);
    settle();
    EXPECT_GT(line->height(), line->fontMetrics().lineSpacing());
    EXPECT_GE(line->height(), line->heightForWidth(line->width()));
    test::keepPicture(window, "NOTE_PANEL_PICTURES", "refused-save-narrow");
}

TEST_F(ContextNotePanelWidgetTest, ABlankDraftCannotBeSentAndEscapeKeepsTheDraft)
{
    ContextNoteEditorWidget* editor = composer->editor();
    editor->setFocus();
    settle();
    EXPECT_EQ(panel->focus(), ContextNoteField::draft);
    type(editor, "  \n ");
    EXPECT_FALSE(composer->sendButton()->isEnabled());
    commit(editor);
    EXPECT_TRUE(asked.empty());

    type(editor, "x");
    EXPECT_TRUE(composer->sendButton()->isEnabled());
    QTest::keyClick(editor, Qt::Key_Escape);
    settle();
    EXPECT_EQ(panel->focus(), std::nullopt);
    EXPECT_FALSE(editor->hasFocus());
    EXPECT_EQ(panel->draft(), "  \n x");
    commit(&window); // Ctrl+Return anywhere in the window sends
    EXPECT_EQ(asked, (std::vector<std::string> { "send x" }));
}

TEST_F(ContextNotePanelWidgetTest, WhileANoteIsEditedCtrlReturnSavesItAndEditMovesOnDroppingUnsavedText)
{
    panel->setNotes({ { 1, 1, "first", now, std::nullopt }, { 2, 1, "second", now, std::nullopt } });
    panel->setDraft("a draft");
    settle();
    choose(card(0), 0);
    ASSERT_NE(card(0)->editor(), nullptr);
    EXPECT_EQ(window.focusWidget(), card(0)->editor()); // the cursor lands in the note
    EXPECT_EQ(panel->focus(), ContextNoteField::edit);
    type(card(0)->editor(), " changed");

    choose(card(1), 0); // Edit on the second note: the first note's typed text goes
    EXPECT_EQ(card(0)->editor(), nullptr);
    EXPECT_EQ(card(0)->textView()->text(), "first");
    ASSERT_NE(card(1)->editor(), nullptr);
    EXPECT_EQ(card(1)->editor()->text(), "second");

    saveResult = Result::failed;
    type(card(1)->editor(), " again ");
    commit(card(1)->editor());
    EXPECT_EQ(asked, (std::vector<std::string> { "save 2 second again" })); // not sent
    ASSERT_NE(card(1)->editor(), nullptr); // a failed save keeps the editor and the text
    EXPECT_EQ(card(1)->editor()->text(), "second again ");
    EXPECT_FALSE(card(1)->failureLabel()->isHidden());
    EXPECT_EQ(card(1)->failureLabel()->text(), "The note could not be saved. Try again.");

    saveResult = Result::done;
    commit(card(1)->editor());
    EXPECT_EQ(card(1)->editor(), nullptr);
    EXPECT_TRUE(card(1)->failureLabel()->isHidden());
    commit(&window); // no note edited: Ctrl+Return sends again
    EXPECT_EQ(asked.back(), "send a draft");

    choose(card(0), 0);
    choose(card(0), 1); // deleting the edited note ends the editing first
    EXPECT_EQ(asked.back(), "delete 1");
    EXPECT_EQ(panel->editingNote(), std::nullopt);
    EXPECT_EQ(clicks, std::vector<UsageEvent::Control>(3, UsageEvent::Control::inspectorNoteEdit));
}

} // namespace
} // namespace quorvel

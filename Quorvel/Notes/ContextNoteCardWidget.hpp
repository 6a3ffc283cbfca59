#pragma once

#include <memory>

#include <QWidget>

#include "ContextCore/Records/ContextNoteRecord.hpp"
#include "Quorvel/ModelListeners.hpp"
#include "Quorvel/Notes/ContextNotePanel.hpp"

class QLabel;
class QPushButton;
class QToolButton;

namespace quorvel {

class ContextNoteEditorWidget;
class ContextNoteText;

// One note of the notes list: a card whose top line shows who wrote it (an agent's terminal mark,
// name and a dot; nothing for the user's own) and when, with the more-actions button that shows
// while the pointer is over the card; then the rendered text, or while the note is edited its
// editing area with Cancel (Escape) and Save (Ctrl+Return); and the line of a failed save or
// delete. A right click anywhere on the card offers Edit and Delete. The stamp is taken when the
// card is made.
class ContextNoteCardWidget : public QWidget {
public:
    ContextNoteCardWidget(std::shared_ptr<ContextNotePanel> panel, ContextNoteRecord note, QWidget* parent = nullptr);
    ~ContextNoteCardWidget() override;

    const ContextNoteRecord& note() const { return note_; }
    // The pieces, for tests: the agent's name and the stamp; the editing pieces exist while the
    // note is edited.
    QLabel* agentLabel() const { return agent_; }
    QLabel* stampLabel() const { return stamp_; }
    QLabel* failureLabel() const { return failure_; }
    QToolButton* moreActionsButton() const { return more_; }
    ContextNoteText* textView() const { return text_; }
    ContextNoteEditorWidget* editor() const { return editor_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void follow(ContextNotePanel::Change change);
    void showEditing();
    void showFailure();
    void updateMoreActions();
    // Edit and Delete, popped up at that point of the screen.
    void popUpActions(const QPoint& at);

    std::shared_ptr<ContextNotePanel> panel_;
    ContextNoteRecord note_;
    QLabel* agent_ = nullptr;
    QLabel* stamp_ = nullptr;
    QToolButton* more_ = nullptr;
    ContextNoteText* text_ = nullptr;
    QWidget* editBlock_ = nullptr;
    ContextNoteEditorWidget* editor_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* save_ = nullptr;
    QLabel* failure_ = nullptr;
    ModelListeners<ContextNotePanel::Change>::Id listener_ = 0;
};

} // namespace quorvel

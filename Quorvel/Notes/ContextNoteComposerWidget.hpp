#pragma once

#include <memory>

#include <QWidget>

#include "Quorvel/ModelListeners.hpp"
#include "Quorvel/Notes/ContextNotePanel.hpp"

class QLabel;
class QShortcut;
class QToolButton;

namespace quorvel {

class ContextNoteEditorWidget;

// The box under the inspector's scroll area in which a new note is written: the draft's area
// (38 points at least, Escape only drops the focus and keeps the draft) over the send button,
// which is tinted and enabled while the draft holds more than white space and takes Ctrl+Return
// unless a note of the list is being edited. Under the box, a line says when the last note sent
// was not added, until the draft changes.
class ContextNoteComposerWidget : public QWidget {
public:
    explicit ContextNoteComposerWidget(std::shared_ptr<ContextNotePanel> panel, QWidget* parent = nullptr);
    ~ContextNoteComposerWidget() override;

    ContextNoteEditorWidget* editor() const { return editor_; }
    QToolButton* sendButton() const { return send_; }
    QLabel* draftLine() const { return draftLine_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void follow(ContextNotePanel::Change change);
    void updateSendButton();
    void showDraftLine();

    std::shared_ptr<ContextNotePanel> panel_;
    ContextNoteEditorWidget* editor_ = nullptr;
    QWidget* box_ = nullptr;
    QToolButton* send_ = nullptr;
    QLabel* draftLine_ = nullptr;
    QShortcut* sendShortcut_ = nullptr;
    ModelListeners<ContextNotePanel::Change>::Id listener_ = 0;
};

} // namespace quorvel

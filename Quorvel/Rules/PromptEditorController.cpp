#include "Quorvel/Rules/PromptEditorController.hpp"

#include <QTextCursor>
#include <QTextDocument>

#include "Quorvel/Rules/PromptEditor.hpp"

namespace quorvel {

void PromptEditorController::insert(const std::string& text)
{
    if (!editor_)
        return;
    const int length = static_cast<int>(editor_->toPlainText().size());
    Selection target = lastSelection_.value_or(Selection { length, 0 });
    if (target.location < 0 || target.length < 0 || target.location + target.length > length)
        target = { length, 0 };

    editor_->setFocus(Qt::OtherFocusReason);
    QTextCursor cursor(editor_->document());
    cursor.setPosition(target.location);
    cursor.setPosition(target.location + target.length, QTextCursor::KeepAnchor);
    // One edit block: one undo step, never merged with the typing before or after it.
    cursor.beginEditBlock();
    cursor.insertText(QString::fromStdString(text));
    cursor.endEditBlock();
    editor_->setTextCursor(cursor);
    lastSelection_ = Selection { cursor.position(), 0 };
}

} // namespace quorvel

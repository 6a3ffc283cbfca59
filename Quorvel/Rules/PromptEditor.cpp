#include "Quorvel/Rules/PromptEditor.hpp"

#include <QTextCursor>
#include <QTextDocument>

#include "Quorvel/Rules/PromptEditorController.hpp"
#include "Quorvel/Rules/RuleControls.hpp"

namespace quorvel {

PromptEditor::PromptEditor(
    std::shared_ptr<PromptEditorController> controller, std::string placeholder, Changed changed, QWidget* parent)
    : QPlainTextEdit(parent)
    , controller_(std::move(controller))
    , changed_(std::move(changed))
{
    setFont(RuleControls::promptFont());
    setFrameShape(QFrame::NoFrame);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    viewport()->setAutoFillBackground(false);
    document()->setDocumentMargin(0);
    setViewportMargins(0, 4, 0, 4);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setPlaceholder(placeholder);
    controller_->attach(this);

    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (replacing_)
            return;
        if (changed_)
            changed_(prompt());
        rememberSelection();
    });
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        // A caret moved while another control has focus (a reset of the text, say) is not the
        // user's: the one remembered stays for the token menu.
        if (hasFocus() && !replacing_)
            rememberSelection();
    });
    connect(this, &QPlainTextEdit::selectionChanged, this, [this] {
        if (hasFocus() && !replacing_)
            rememberSelection();
    });
}

std::string PromptEditor::prompt() const
{
    return toPlainText().toStdString();
}

void PromptEditor::setPrompt(const std::string& text)
{
    if (text == prompt())
        return;
    replacing_ = true;
    setPlainText(QString::fromStdString(text));
    replacing_ = false;
}

void PromptEditor::setPlaceholder(const std::string& placeholder)
{
    setPlaceholderText(QString::fromStdString(placeholder));
}

void PromptEditor::rememberSelection()
{
    const QTextCursor cursor = textCursor();
    controller_->remember({ cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart() });
}

} // namespace quorvel

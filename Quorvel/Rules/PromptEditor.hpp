#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QPlainTextEdit>

namespace quorvel {

class PromptEditorController;

// The plain-text editor of a rule's prompt: the fixed-pitch font at the callout size, nothing
// but plain text (pasted styled text arrives plain), no substitutions, a grey placeholder while
// empty. Every typed change goes to `changed` at once with the whole text; while the editor has
// focus, its caret or selection is remembered in the controller.
class PromptEditor : public QPlainTextEdit {
public:
    using Changed = std::function<void(const std::string& text)>;

    PromptEditor(std::shared_ptr<PromptEditorController> controller, std::string placeholder, Changed changed,
        QWidget* parent = nullptr);

    std::string prompt() const;
    // A change from outside (a reset, say) replaces the text only when it differs, so the caret
    // of someone typing is never lost; it is not reported back through `changed`.
    void setPrompt(const std::string& text);
    void setPlaceholder(const std::string& placeholder);

private:
    void rememberSelection();

    const std::shared_ptr<PromptEditorController> controller_;
    const Changed changed_;
    bool replacing_ = false;
};

} // namespace quorvel

#pragma once

#include <optional>
#include <string>

#include <QPointer>

namespace quorvel {

class PromptEditor;

// The rule editor's handle on its prompt editor: it remembers the editor's last caret or
// selection while the editor has focus, so that a token chosen from a menu (which takes the
// focus) goes in where the user left off. Holds the editor weakly; once the editor is gone,
// insertions do nothing. Main thread only.
class PromptEditorController {
public:
    // Positions in UTF-16 units of the prompt.
    struct Selection {
        int location = 0;
        int length = 0;

        friend bool operator==(const Selection&, const Selection&) = default;
    };

    PromptEditor* editor() const { return editor_; }
    const std::optional<Selection>& lastSelection() const { return lastSelection_; }

    // Focuses the editor and inserts the text in place of the remembered selection (at the end
    // when none is remembered or the text has since become shorter than it), as one undo step.
    void insert(const std::string& text);

    // The editor's side.
    void attach(PromptEditor* editor) { editor_ = editor; }
    void remember(Selection selection) { lastSelection_ = selection; }

private:
    QPointer<PromptEditor> editor_;
    std::optional<Selection> lastSelection_;
};

} // namespace quorvel

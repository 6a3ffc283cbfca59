#pragma once

#include <memory>
#include <optional>
#include <string>

#include <QWidget>

#include "Quorvel/Rules/PromptEditor.hpp"
#include "Quorvel/Rules/RulePromptSection.hpp"

class QGridLayout;
class QMenu;
class QToolButton;

namespace quorvel {

class PromptEditorController;

// Draws the prompt section: the prompt editor (200 points high), the menu that inserts an action
// token at the remembered caret, and one row per token of the prompt. A new section refreshes the
// rows and puts an outside change of the prompt into the editor; the editor itself stays, so
// typing keeps its caret.
class RulePromptSectionWidget : public QWidget {
public:
    static constexpr int editorHeight = 200;

    RulePromptSectionWidget(RulePromptSection section, const std::string& prompt,
        std::shared_ptr<PromptEditorController> controller, PromptEditor::Changed changed, QWidget* parent = nullptr);

    void setSection(RulePromptSection section, const std::string& prompt);

    PromptEditor& editor() { return *editor_; }
    QToolButton& insertButton() { return *insertButton_; }
    QMenu& insertMenu() { return *insertMenu_; }

private:
    void fillMenu();
    void rebuildRows();

    RulePromptSection section_;
    const std::shared_ptr<PromptEditorController> controller_;
    PromptEditor* editor_;
    QToolButton* insertButton_;
    QMenu* insertMenu_;
    QWidget* rows_ = nullptr;
};

} // namespace quorvel

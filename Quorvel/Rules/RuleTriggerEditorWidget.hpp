#pragma once

#include <optional>
#include <vector>

#include <QWidget>

#include "Quorvel/Rules/RuleTriggerEditor.hpp"

class QLineEdit;
class QVBoxLayout;

namespace quorvel {

// Draws one trigger block from its RuleTriggerEditor and hands every choice to it: the "or"
// caption, the header row (kind menu, the kind's control, remove button), one row per filter
// and the add-filter button. A new editor for the same shape only refreshes the filter texts
// that differ, so typing in a filter keeps its caret; any other change builds the block again.
class RuleTriggerEditorWidget : public QWidget {
public:
    explicit RuleTriggerEditorWidget(RuleTriggerEditor editor, QWidget* parent = nullptr);

    void setEditor(RuleTriggerEditor editor);
    const RuleTriggerEditor& editor() const { return *editor_; }

private:
    // Runs a choice on a copy of the editor: what it writes may replace the editor held here.
    template <class Choice> void act(Choice choice)
    {
        RuleTriggerEditor editor = *editor_;
        choice(editor);
    }
    void rebuild();
    void addHeader(QVBoxLayout& block);
    void addFilterRow(QVBoxLayout& block, std::size_t index, const RuleTriggerEditor::FilterRow& row);

    std::optional<RuleTriggerEditor> editor_;
    QVBoxLayout* layout_;
    QWidget* content_ = nullptr;
    std::vector<QLineEdit*> textFields_; // by filter; none for a filter without text
};

} // namespace quorvel

#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Quorvel/Rules/RuleEditorModel.hpp"

namespace quorvel {

// The rules tab: the six built-in rules, then the custom rules, each row with its summary, model,
// effort and the first thing that keeps it from working, and a switch stored at once. Opening a
// row (or adding a rule) shows that rule's editor in place of the list until the editor closes
// or the page goes out of sight. Rows are worked out from the rule store and the model
// assignments on every read; a change of either is announced. Main thread only.
class RuleListModel {
public:
    static constexpr double modelColumnWidth = 160;

    struct Row {
        ContextRule rule;
        std::string summary; // may be empty
        std::optional<std::string> model; // none without an assignment
        std::optional<std::string> effort; // none without an assignment
        std::optional<std::string> problem;

        bool operator==(const Row&) const = default;
    };

    explicit RuleListModel(RuleEditorModel::Sources sources);
    RuleListModel(const RuleListModel&) = delete;
    RuleListModel& operator=(const RuleListModel&) = delete;

    std::string text(std::string_view key) const;
    std::vector<Row> builtInRows() const;
    std::vector<Row> customRows() const;
    // The text of a row without a model.
    std::string noModelText() const;

    const std::optional<std::string>& editing() const { return editing_; }
    // The editor of the rule being edited; none while the list shows (also when the edited id
    // names no rule any more). Whoever draws it keeps it while it still draws it.
    const std::shared_ptr<RuleEditorModel>& editor() const { return editor_; }

    void open(const std::string& id);
    // Stores a new custom rule at the end and opens it.
    void add();
    // Stores the rule with only its on/off changed.
    void setOn(const std::string& id, bool isOn);
    // The editor's close: back to the list.
    void closeEditor();
    // The page went out of sight: it shows the list when it comes back.
    void disappear();

    ChangeCallbacks& onChange() { return onChange_; }

private:
    std::vector<ContextRule> rules() const;
    Row row(const ContextRule& rule) const;
    // Makes the editor when the edited id names a rule and none is shown, drops it when the id
    // names none.
    void followEditing();

    RuleEditorModel::Sources sources_;
    std::optional<std::string> editing_;
    std::shared_ptr<RuleEditorModel> editor_;
    ChangeCallbacks onChange_;
    RuleSourcesObserver observer_;
};

} // namespace quorvel

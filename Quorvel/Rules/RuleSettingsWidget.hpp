#pragma once

#include <memory>
#include <vector>

#include <QWidget>

namespace quorvel {

class RuleEditorWidget;
class RuleFormSection;
class RuleListModel;
class RuleRowWidget;

// The rules tab's page: the list of rules in two sections (built-in, then the user's with the add
// button), or the editor of the rule being edited in its place. Going out of sight (another tab,
// the window closed) hands the model its disappearance, so the page comes back on the list.
class RuleSettingsWidget : public QWidget {
public:
    explicit RuleSettingsWidget(std::unique_ptr<RuleListModel> model, QWidget* parent = nullptr);
    ~RuleSettingsWidget() override;

    RuleListModel& model() const { return *model_; }
    QWidget& list() const { return *list_; }
    RuleEditorWidget* editor() const { return editor_; }
    const std::vector<RuleRowWidget*>& rows() const { return rows_; }
    QWidget& addButton() const { return *add_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();
    void rebuildRows();

    std::unique_ptr<RuleListModel> model_;
    std::size_t subscription_ = 0;
    QWidget* list_ = nullptr;
    RuleFormSection* builtIn_ = nullptr;
    RuleFormSection* custom_ = nullptr;
    QWidget* add_ = nullptr;
    std::vector<RuleRowWidget*> rows_;
    RuleEditorWidget* editor_ = nullptr;
    bool rowsStale_ = true;
};

} // namespace quorvel

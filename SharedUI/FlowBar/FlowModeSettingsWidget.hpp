#pragma once

#include <functional>
#include <memory>

#include <QDialog>
#include <QWidget>

#include "CapturePolicy/WorkSchedule.hpp"
#include "SharedUI/ChangeCallbacks.hpp"

class QScrollArea;

namespace quorvel {

class FlowModeSettingsPage;

// Shows the flow page's sections as standard controls, each section's header over a rounded box of
// its rows as on the other settings pages, in a scroll area, and hands every change to the model.
// The settings window provides the schedule editor.
class FlowModeSettingsWidget : public QWidget {
public:
    using EditorFactory = std::function<std::unique_ptr<QDialog>(const WorkSchedule& schedule, QWidget* parent)>;

    FlowModeSettingsWidget(FlowModeSettingsPage& model, EditorFactory editor, QWidget* parent = nullptr);
    ~FlowModeSettingsWidget() override;

private:
    void rebuild();
    void openEditorIfWanted();

    FlowModeSettingsPage& model_;
    EditorFactory editor_;
    ChangeCallbacks::Id subscription_;
    QScrollArea* scroll_;
    QWidget* content_ = nullptr;
    bool isEditorOpen_ = false;
};

} // namespace quorvel

#pragma once

#include <map>
#include <memory>
#include <vector>

#include <QWidget>

#include "ContextCore/Shortcuts/ShortcutAction.hpp"
#include "SharedUI/ChangeCallbacks.hpp"

class QLabel;
class QPushButton;

namespace quorvel {

class ShortcutSettingsPage;

// Draws the shortcuts page: a header and a group of rows per section, each row the action's title
// and, at its trailing end, the recorder's line and button; the restore button at the end. The
// recording ends when the page hides and whenever the focused window changes, another app's
// included. Its texts follow the app language.
class ShortcutSettingsWidget : public QWidget {
public:
    explicit ShortcutSettingsWidget(std::unique_ptr<ShortcutSettingsPage> model, QWidget* parent = nullptr);
    ~ShortcutSettingsWidget() override;

    ShortcutSettingsPage& model() { return *model_; }
    QPushButton* recorderButton(ShortcutAction action) const { return rows_.at(action).button; }
    QLabel* recorderNotice(ShortcutAction action) const { return rows_.at(action).notice; }
    QPushButton* restoreButton() const { return restore_; }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    struct RowWidgets {
        QLabel* title;
        QLabel* notice;
        QPushButton* button;
    };

    void showTexts();
    void refresh();

    std::unique_ptr<ShortcutSettingsPage> model_;
    std::vector<QLabel*> headers_; // one per section, in the model's order
    std::map<ShortcutAction, RowWidgets> rows_;
    QPushButton* restore_;
    ChangeCallbacks::Id subscription_;
};

} // namespace quorvel

#pragma once

#include <map>
#include <memory>

#include <QPointer>
#include <QWidget>

#include "Quorvel/Settings/ModelSettingsPage.hpp"
#include "SharedUI/Sheets/DialogSheetWidget.hpp"

class QScrollArea;
class QVBoxLayout;

namespace quorvel {


// One connection of the model settings page: its kind's symbol, name and address, the status dot
// and text (or the checking note), and the edit and delete buttons.
class ConnectionRowWidget : public QWidget {
public:
    ConnectionRowWidget(const ModelSettingsPage::Row& row, const ModelSettingsPage& page, std::function<void()> onEdit,
        std::function<void()> onDelete, QWidget* parent = nullptr);

    QWidget& editButton() const { return *edit_; }
    QWidget& deleteButton() const { return *delete_; }

private:
    QWidget* edit_;
    QWidget* delete_;
};

// Draws the model settings page: the connection rows and the add button in one grouped box,
// scrolled, with the connection sheet and the delete confirmation as window-modal dialogs.
class ModelSettingsWidget : public QWidget {
public:
    explicit ModelSettingsWidget(std::unique_ptr<ModelSettingsPage> page, QWidget* parent = nullptr);
    ~ModelSettingsWidget() override;

    ModelSettingsPage& page() { return *page_; }
    QWidget& addButton() const { return *add_; }
    ConnectionRowWidget* row(const Uuid& id) const;
    QScrollArea& scrollArea() const { return *scroll_; }
    DialogSheetWidget* shownSheet() const { return sheet_; }
    DialogSheetWidget* shownConfirmation() const { return confirmation_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();
    void rebuildRows();
    void presentSheet();
    void presentConfirmation();

    std::unique_ptr<ModelSettingsPage> page_;
    QScrollArea* scroll_;
    QWidget* box_;
    QVBoxLayout* rows_;
    QWidget* add_;
    std::map<Uuid, ConnectionRowWidget*> rowWidgets_;
    std::vector<ModelSettingsPage::Row> shownRows_;
    QPointer<DialogSheetWidget> sheet_;
    QPointer<DialogSheetWidget> confirmation_;
    ChangeCallbacks::Id listener_;
};

} // namespace quorvel

#pragma once

#include <memory>
#include <optional>

#include "AppSupport/Models/CodexCheck.hpp"
#include "Quorvel/Settings/ConnectionSheet.hpp"
#include "SharedUI/Sheets/DialogSheetWidget.hpp"

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;

namespace quorvel {

// Draws a ConnectionSheet: the kind picker, then the fields of the chosen kind (the API key; a
// server's name, address and optional key; or the codex tool's check), each error line under
// its field in red ink. The buttons and the height follow the model.
class ConnectionSheetWidget : public DialogSheetWidget {
public:
    explicit ConnectionSheetWidget(std::shared_ptr<ConnectionSheet> sheet, QWidget* parent = nullptr);
    ~ConnectionSheetWidget() override;

    ConnectionSheet& model() { return *sheet_; }
    QComboBox& kindPicker() const { return *kind_; }
    QLineEdit& keyField() const { return *key_; }
    QLineEdit& serverKeyField() const { return *serverKey_; }
    QLineEdit& nameField() const { return *name_; }
    QLineEdit& addressField() const { return *address_; }
    QLabel& addressError() const { return *addressError_; }
    QLabel& keyError() const { return *keyError_; }
    QWidget& codexRow() const { return *codexRow_; }

private:
    void refresh();
    void showCodex();

    std::shared_ptr<ConnectionSheet> sheet_;
    QComboBox* kind_;
    QWidget* keyPage_;
    QWidget* serverPage_;
    QWidget* codexPage_;
    QLineEdit* key_;
    QLabel* keyError_;
    QLineEdit* name_;
    QLineEdit* address_;
    QLabel* addressError_;
    QLineEdit* serverKey_;
    QLabel* serverKeyError_;
    QWidget* codexRow_;
    std::optional<CodexCheck::State> shownCodex_;
    ChangeCallbacks::Id listener_;
};

} // namespace quorvel

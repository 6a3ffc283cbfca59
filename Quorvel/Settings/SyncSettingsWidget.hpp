#pragma once

#include <memory>

#include <QPointer>
#include <QWidget>

#include "Quorvel/Account/SignIn/LoginSheet.hpp"
#include "Quorvel/Account/SignIn/LoginSheetWidget.hpp"
#include "SharedUI/ChangeCallbacks.hpp"

class QCheckBox;
class QLabel;
class QPushButton;

namespace quorvel {

class SyncSettingsPage;

// Draws the sync page: the switch with the sync tile, title and explanation, the failure line,
// and while sync is on the phone row (its connection line and the pairing button) and the
// footer. It presents the sign-in sheet at its QR step while the page asks for it and tells the
// page when the sheet closed.
class SyncSettingsWidget : public QWidget {
public:
    // `sheets` is where the pairing sheet is opened over.
    SyncSettingsWidget(std::unique_ptr<SyncSettingsPage> model, LoginSheet::Environment sheets, QWidget* parent = nullptr);
    ~SyncSettingsWidget() override;

    SyncSettingsPage& model() { return *model_; }
    QWidget* form() const { return form_; }
    QCheckBox* syncSwitch() const { return switch_; }
    QLabel* failureLine() const { return failure_; }
    QWidget* phoneRow() const { return phoneRow_; }
    QLabel* phoneStatus() const { return phoneStatus_; }
    QPushButton* showQRButton() const { return showQR_; }
    QLabel* footer() const { return footer_; }
    // The pairing sheet while it shows.
    LoginSheetWidget* sheet() const { return sheet_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();
    void presentSheet();

    std::unique_ptr<SyncSettingsPage> model_;
    LoginSheet::Environment sheets_;
    QWidget* form_;
    QCheckBox* switch_;
    QLabel* failure_;
    QWidget* phoneRow_;
    QLabel* phoneStatus_;
    QPushButton* showQR_;
    QLabel* footer_;
    QPointer<LoginSheetWidget> sheet_;
    ChangeCallbacks::Id subscription_;
};

} // namespace quorvel

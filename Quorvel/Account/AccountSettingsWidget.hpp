#pragma once

#include <memory>
#include <optional>

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include "Quorvel/Account/AccountSettingsModel.hpp"
#include "Quorvel/Account/SignIn/LoginSheet.hpp"
#include "SharedUI/Sheets/DialogSheetWidget.hpp"

class QAbstractButton;
class QLabel;
class QPushButton;

namespace quorvel {

class DialogButtonWidget;
class OneLineLabel;

// The account tab of the settings window: the account row (the tab's tile, the e-mail or "not
// signed in", and the sign-in and sign-up buttons while signed out), and while signed in the
// sign-out and delete rows, buttons across the whole row. It draws an AccountSettingsModel and
// presents what the model opens: a new sign-in sheet at its step, a new deletion sheet, the
// sign-out confirmation, all window-modal. Nothing shows or takes input until the store has
// loaded. Texts follow the app language.
class AccountSettingsWidget : public QWidget {
public:
    explicit AccountSettingsWidget(LoginSheet::Environment environment, QWidget* parent = nullptr);
    ~AccountSettingsWidget() override;

    AccountSettingsModel& model() { return *model_; }
    QWidget& content() const { return *content_; }
    OneLineLabel& detailLine() const { return *detail_; }
    QAbstractButton& signInButton() const;
    QAbstractButton& signUpButton() const;
    QPushButton& signOutRow() const { return *signOut_; }
    QPushButton& deleteRow() const { return *delete_; }
    // The sign-in or deletion sheet on screen, if any.
    QDialog* shownSheet() const { return sheet_; }
    DialogSheetWidget* shownConfirmation() const { return confirmation_; }

private:
    void build();
    void refresh();
    void presentSheet();
    void presentConfirmation();

    LoginSheet::Environment environment_;
    std::unique_ptr<AccountSettingsModel> model_;
    AppLanguage::Resolved language_;
    QWidget* content_ = nullptr;
    QLabel* tile_ = nullptr;
    QLabel* title_ = nullptr;
    OneLineLabel* detail_ = nullptr;
    DialogButtonWidget* signIn_ = nullptr;
    DialogButtonWidget* signUp_ = nullptr;
    QWidget* signOutLine_ = nullptr;
    QWidget* separator_ = nullptr;
    QPushButton* signOut_ = nullptr;
    QWidget* deleteGroup_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPointer<QDialog> sheet_;
    std::uint64_t sheetPresentation_ = 0;
    QPointer<DialogSheetWidget> confirmation_;
    ModelListeners<const AccountSettingsModel&>::Id listener_ = 0;
};

} // namespace quorvel

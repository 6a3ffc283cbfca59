#pragma once

#include <memory>

#include "ContextCore/Text/AppLanguage.hpp"
#include "Quorvel/Account/AccountDeleteModel.hpp"
#include "SharedUI/Sheets/DialogSheetWidget.hpp"

class QLabel;
class QLineEdit;

namespace quorvel {

class ActivityIndicatorWidget;

// The account deletion sheet: draws an AccountDeleteModel on the dialog sheet (a progress mark
// while the login methods load, the password field or only the Google or Apple button, the
// failure in red ink) and forwards the edits and the buttons. It starts loading when first shown;
// closing it in any way, Escape included even while a deletion runs, cancels its work.
class AccountDeleteSheetWidget : public DialogSheetWidget {
public:
    AccountDeleteSheetWidget(AccountDeleteModel::Operations operations, Executor executor,
        AppLanguage::Resolved language, QWidget* parent = nullptr);
    ~AccountDeleteSheetWidget() override;

    AccountDeleteModel& model() { return *model_; }
    QLineEdit& passwordField() const { return *password_; }
    QLabel& failureLine() const { return *failure_; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    DialogSheet dialog();
    void refresh();

    AppLanguage::Resolved language_;
    std::shared_ptr<AccountDeleteModel> model_;
    ActivityIndicatorWidget* progress_;
    QLineEdit* password_;
    QLabel* failure_;
    ModelListeners<const AccountDeleteModel&>::Id listener_ = 0;
};

} // namespace quorvel

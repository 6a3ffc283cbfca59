#pragma once

#include <memory>

#include <QDialog>

#include "Quorvel/Account/SignIn/LoginSheetModel.hpp"

class QLabel;
class QLineEdit;
class QPushButton;

namespace quorvel {

class ActivityIndicatorWidget;
class LoginCodeRow;
class QRCodeImage;
class SheetCloseButton;

// The sign-in sheet, a sheet of its parent's window (SheetWindow): draws the LoginSheetModel's page (the forms, the Apple and
// Google buttons with their symbols and the last-used badge, the code row, the QR page) and
// forwards typing, clicks, Return and Escape to it. Work under way shows as a progress mark: at
// the trailing edge of the button that started it, under the code, in place of the QR code.
// Texts that come from the user or the server are plain text.
class LoginSheetWidget : public QDialog {
public:
    static constexpr int sheetWidth = 380;
    static constexpr double qrCheckMarkSide = 56;

    LoginSheetWidget(std::shared_ptr<LoginFlow> flow, LoginSheetModel::Presentation presentation, Executor executor,
        AppLanguage::Resolved language, std::unique_ptr<CaptureHold> captureHold = nullptr, QWidget* parent = nullptr);
    ~LoginSheetWidget() override;

    LoginSheetModel& model() { return *model_; }
    QLineEdit& emailField() const { return *email_; }
    QLineEdit& passwordField() const { return *password_; }
    QLineEdit& confirmField() const { return *confirm_; }
    QPushButton& primaryButton() const { return *primary_; }
    QPushButton& appleButton() const { return *apple_; }
    QPushButton& googleButton() const { return *google_; }
    // The progress mark of a button (the primary one, Apple's, Google's), of the code and of the
    // QR page.
    QWidget& busyMark(const QWidget& button) const;
    QWidget& codeBusyMark() const;
    QWidget& qrBusyMark() const;
    LoginCodeRow& codeRow() const { return *codeRow_; }
    QRCodeImage& qrImage() const { return *qrImage_; }

    // Escape and the window's close: the model closes the sheet, dropping a running request.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void build();
    void refresh();
    void applyFocus();
    QLineEdit* fieldFor(LoginFlow::Field field) const;

    std::unique_ptr<LoginSheetModel> model_;
    AppLanguage::Resolved language_;
    QLabel* title_ = nullptr;
    QWidget* providers_ = nullptr;
    QPushButton* apple_ = nullptr;
    ActivityIndicatorWidget* appleBusy_ = nullptr;
    QLabel* appleFailure_ = nullptr;
    QPushButton* google_ = nullptr;
    ActivityIndicatorWidget* googleBusy_ = nullptr;
    QLabel* googleFailure_ = nullptr;
    QLabel* badge_ = nullptr;
    QWidget* form_ = nullptr;
    QLineEdit* email_ = nullptr;
    QLineEdit* password_ = nullptr;
    QLineEdit* confirm_ = nullptr;
    QLabel* formFailure_ = nullptr;
    QLabel* codePrompt_ = nullptr;
    LoginCodeRow* codeRow_ = nullptr;
    QLabel* codeStatus_ = nullptr;
    ActivityIndicatorWidget* codeBusy_ = nullptr;
    QWidget* codeButtons_ = nullptr;
    QPushButton* resend_ = nullptr;
    QPushButton* codeBack_ = nullptr;
    QWidget* qrArea_ = nullptr;
    QRCodeImage* qrImage_ = nullptr;
    QLabel* qrState_ = nullptr; // a failure's message
    QLabel* qrCheckMark_ = nullptr; // the phone is paired
    ActivityIndicatorWidget* qrBusy_ = nullptr;
    QLabel* qrPrompt_ = nullptr;
    QPushButton* primary_ = nullptr;
    ActivityIndicatorWidget* primaryBusy_ = nullptr;
    QWidget* links_ = nullptr;
    QPushButton* leftLink_ = nullptr;
    QPushButton* rightLink_ = nullptr;
    QWidget* encryptionNote_ = nullptr; // the lock and the text
    QLabel* encryptionText_ = nullptr;
    SheetCloseButton* closeButton_ = nullptr;
    std::uint64_t appliedFocusMoves_ = 0;
    ChangeCallbacks::Id listener_ = 0;
};

} // namespace quorvel

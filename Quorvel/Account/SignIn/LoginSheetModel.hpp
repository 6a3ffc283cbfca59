#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AccountCore/LoginFlow.hpp"
#include "Quorvel/Account/SignIn/CaptureHold.hpp"
#include "AccountCore/LoginMethod.hpp"
#include "AccountCore/SocialProvider.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/Executor.hpp"
#include "Foundation/Task.hpp"
#include "SharedUI/ChangeCallbacks.hpp"

namespace quorvel {

// The sign-in sheet without its widgets: the page and title of the flow's step, what is enabled
// and busy, the Apple and Google rows with the last-used badge, the code cells, the QR state,
// where the keyboard focus goes after each change and when the sheet closes. It runs the
// sheet's two tasks (the resend count-down, keyed by step and remaining seconds, and the pairing
// loop, keyed by step) on the flow's executor, and holds screen capture while the QR or code page
// shows (taken before that page's first request, given back when the page or the sheet goes).
// Main thread only.
class LoginSheetModel {
public:
    using Field = LoginFlow::Field;
    using Step = LoginFlow::Step;

    enum class Page { signIn, signUp, resetEmail, code, newPassword, qr };

    // What the presenter knows when it opens the sheet.
    struct Presentation {
        bool isSignedIn = false;
        bool showsGoogle = false; // a server and a Google client id are configured
        bool showsApple = false; // a server and Apple sign-in settings are configured
        std::optional<LoginMethod> lastLoginMethod;
    };

    // An Apple or Google button with what shows around it.
    struct ProviderRow {
        SocialProvider provider;
        std::string title;
        bool enabled = true;
        bool busy = false;
        bool showsBadge = false;
        std::optional<std::string> failure; // the line under the button
    };

    // One of the six cells of the code row.
    struct CodeCell {
        std::optional<char> digit; // none: a dot
        bool active = false; // the next digit goes here (accent dot and underline)
    };

    // What the square of the QR page shows.
    struct QRArea {
        enum class Kind { progress, code, checkMark, failure };
        Kind kind = Kind::progress;
        std::string text; // the code's text, or the failure's message
    };

    static constexpr int codeLength = 6;

    // `captureHold` may be none (no shared suite).
    LoginSheetModel(std::shared_ptr<LoginFlow> flow, Presentation presentation, Executor executor,
        std::function<void()> close, std::function<AppLanguage::Resolved()> language,
        std::unique_ptr<CaptureHold> captureHold = nullptr);
    // Cancels the running request and both tasks, as a sheet that disappears does.
    ~LoginSheetModel();
    LoginSheetModel(const LoginSheetModel&) = delete;
    LoginSheetModel& operator=(const LoginSheetModel&) = delete;

    const LoginFlow& flow() const { return *flow_; }
    bool isClosed() const { return closed_; }
    std::string text(std::string_view key) const;

    Page page() const;
    std::string title() const;
    // The field that should have the keyboard focus.
    std::optional<Field> focus() const { return focus_; }
    // How often the sheet moved the focus itself; each move counts, also one back to the field
    // that had it before a request disabled the form.
    std::uint64_t focusMoves() const { return focusMoves_; }

    // The forms.
    bool formEnabled() const { return !flow_->isSending(); }
    std::optional<std::string> formFailure() const;
    std::string primaryTitle() const;
    bool primaryEnabled() const;
    // A progress indicator on the primary button.
    bool primaryBusy() const { return flow_->isFormSending(); }
    bool linksEnabled() const { return !flow_->isSending(); }
    std::vector<ProviderRow> providerRows() const;
    // The "or" line under the provider buttons.
    bool showsDivider() const { return showsProviders(); }
    bool showsPasswordBadge() const;

    // The code page.
    std::string codePrompt() const;
    std::array<CodeCell, codeLength> codeCells() const;
    bool isCodeEditable() const { return flow_->isCodeEditable(); }
    // 1 while the code is editable, 0.5 otherwise.
    double codeOpacity() const { return isCodeEditable() ? 1.0 : 0.5; }
    std::optional<std::string> codeFailure() const;
    bool codeBusy() const { return flow_->isCodeBusy(); }
    std::string resendTitle() const;
    bool resendEnabled() const { return flow_->canResendCode(); }
    bool backEnabled() const { return !flow_->isCodeBusy(); }

    // The QR page.
    QRArea qrArea() const;
    std::string qrPrompt() const;
    bool doneEnabled() const { return !flow_->isSending(); }

    // Input. The widget reports where the user moved the focus, and forwards every edit.
    void appear();
    void setFocus(std::optional<Field> field);
    void setEmail(std::string text) { flow_->setEmail(std::move(text)); }
    void setPassword(std::string text) { flow_->setPassword(std::move(text)); }
    void setConfirm(std::string text) { flow_->setConfirm(std::move(text)); }
    // Typing or pasting into the code field; a complete code is verified at once.
    void setCode(std::string text);
    // Return: the page's primary button, when enabled.
    void submit();
    // A link between the sign-in, sign-up and reset pages.
    void show(Step step);
    void continueWith(SocialProvider provider);
    void resendCode();
    void leaveCode();
    // The close button and Escape; also "commonDone" on the QR page.
    void closeByUser();
    // The account store signed in or out meanwhile.
    void setSignedIn(bool signedIn);

    ChangeCallbacks& onChange() { return onChange_; }

private:
    std::string message(const AccountFailure& failure) const;
    bool showsProviders() const;
    void moveFocus(std::optional<Field> field);
    void scheduleSettle();
    void settle();
    void restartCountdown();
    void restartPairing();
    // The completion handed to the flow; does nothing once the model is gone.
    std::function<void()> closer();
    void stopWork();
    void holdCaptureForPage();
    void close();

    std::shared_ptr<LoginFlow> flow_;
    Presentation presentation_;
    Executor executor_;
    std::function<void()> close_;
    std::function<AppLanguage::Resolved()> language_;
    std::optional<Field> focus_;
    std::uint64_t focusMoves_ = 0;
    Step seenStep_;
    std::int64_t seenRemaining_;
    bool settlePending_ = false;
    bool wasSending_;
    bool wasCodeEditable_;
    bool closed_ = false;
    std::optional<Task<void>> countdown_;
    std::optional<Task<void>> pairing_;
    std::unique_ptr<CaptureHold> captureHold_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    ChangeCallbacks onChange_;
};

} // namespace quorvel

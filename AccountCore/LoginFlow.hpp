#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)

#include <boost/asio/awaitable.hpp>

#include "AccountCore/AccountFailure.hpp"
#include "AccountCore/LoginActions.hpp"
#include "AccountCore/LoginMethod.hpp"
#include "AccountCore/PairingCode.hpp"
#include "AccountCore/SocialProvider.hpp"
#include "Foundation/CancellationToken.hpp"
#include "Foundation/Executor.hpp"
#include "Foundation/Task.hpp"

namespace quorvel {

// The state machine behind the sign-in sheet: the sign-in, sign-up and reset forms, the
// six-digit e-mail code step, the new password of a reset, Apple and Google sign-in, and the QR
// step on which a signed-in Mac shows a pairing code and waits for the phone. It holds what the
// user typed and one status each for the forms, the code and the QR step, and starts the
// requests of the current step one at a time through its LoginActions; every wait goes through
// the injected sleep.
//
// Confined to its executor (the main executor). After a write that changed an observable
// property, the observer hears which one. Requests run as tasks on the executor that keep the
// flow alive until they end; a cancelled request changes nothing.
//
//     auto flow = LoginFlow::make(LoginFlow::Start::on(LoginFlow::Step::signIn()), actions, sleep);
//     flow->observe([&](LoginFlow::Property) { redraw(); });
//     flow->setEmail(" kim@example.com");
//     flow->submitSignIn(LoginFlow::Field::password, [&] { closeSheet(); });
class LoginFlow : public std::enable_shared_from_this<LoginFlow> {
public:
    enum class CodePurpose { signUp, signIn, reset };
    enum class Field { email, password, confirm, code };

    // The page of the sheet.
    class Step {
    public:
        enum class Kind { signIn, signUp, code, resetEmail, newPassword, qr };

        static Step signIn() { return Step(Kind::signIn); }
        static Step signUp() { return Step(Kind::signUp); }
        static Step code(CodePurpose purpose) { return Step(Kind::code, purpose); }
        static Step resetEmail() { return Step(Kind::resetEmail); }
        static Step newPassword() { return Step(Kind::newPassword); }
        static Step qr() { return Step(Kind::qr); }

        Kind kind() const { return kind_; }
        // The purpose of a code step; none on the other pages.
        std::optional<CodePurpose> codePurpose() const { return purpose_; }

        bool operator==(const Step&) const = default;

    private:
        explicit Step(Kind kind, std::optional<CodePurpose> purpose = std::nullopt)
            : kind_(kind)
            , purpose_(purpose)
        {
        }

        Kind kind_;
        std::optional<CodePurpose> purpose_;
    };

    // The e-mail forms and the Apple and Google buttons.
    struct FormStatus {
        enum class Kind { idle, sending, failed, socialSending, socialFailed };

        Kind kind = Kind::idle;
        std::optional<SocialProvider> provider; // socialSending, socialFailed
        std::optional<AccountFailure> failure; // failed, socialFailed

        static FormStatus idle() { return {}; }
        static FormStatus sending() { return { Kind::sending, std::nullopt, std::nullopt }; }
        static FormStatus failed(AccountFailure f) { return { Kind::failed, std::nullopt, f }; }
        static FormStatus socialSending(SocialProvider p) { return { Kind::socialSending, p, std::nullopt }; }
        static FormStatus socialFailed(SocialProvider p, AccountFailure f) { return { Kind::socialFailed, p, f }; }

        bool operator==(const FormStatus&) const = default;
    };

    // The code step; blocked means the code can no longer be used and only a new code helps.
    struct CodeStatus {
        enum class Kind { entering, verifying, resending, failed, blocked };

        Kind kind = Kind::entering;
        std::optional<AccountFailure> failure; // failed, blocked

        static CodeStatus entering() { return {}; }
        static CodeStatus verifying() { return { Kind::verifying, std::nullopt }; }
        static CodeStatus resending() { return { Kind::resending, std::nullopt }; }
        static CodeStatus failed(AccountFailure f) { return { Kind::failed, f }; }
        static CodeStatus blocked(AccountFailure f) { return { Kind::blocked, f }; }

        bool operator==(const CodeStatus&) const = default;
    };

    // The QR step.
    struct QRStatus {
        enum class Kind { creating, waiting, failed, connected };

        Kind kind = Kind::creating;
        std::optional<PairingCode> pairing; // waiting
        std::optional<AccountFailure> failure; // failed

        static QRStatus creating() { return {}; }
        static QRStatus waiting(PairingCode code) { return { Kind::waiting, std::move(code), std::nullopt }; }
        static QRStatus failed(AccountFailure f) { return { Kind::failed, std::nullopt, f }; }
        static QRStatus connected() { return { Kind::connected, std::nullopt, std::nullopt }; }

        bool operator==(const QRStatus&) const = default;
    };

    // The state a presentation starts in. Callers start with empty texts and fresh statuses and
    // choose only the step.
    struct Start {
        Step step = Step::signIn();
        std::string email;
        std::string password;
        std::string confirm;
        FormStatus formStatus;
        std::string code;
        CodeStatus codeStatus;
        std::int64_t resendRemaining = 30;
        QRStatus qrStatus;

        static Start on(Step step)
        {
            Start start;
            start.step = step;
            return start;
        }
    };

    // The observable properties.
    enum class Property {
        step,
        email,
        password,
        confirm,
        formStatus,
        code,
        codeStatus,
        resendRemaining,
        qrStatus,
        refocus,
    };

    // Waits the given seconds, or fails (Cancelled when the token fires).
    using Sleep = std::function<boost::asio::awaitable<void>(double seconds, CancellationToken)>;

    // Seconds until a new code may be asked for.
    static constexpr std::int64_t resendSeconds = 30;
    // Seconds between the pairing step's requests.
    static constexpr double pairingPollSeconds = 2;

    static std::shared_ptr<LoginFlow> make(Start start, LoginActions actions, Sleep sleep, Executor executor);

    LoginFlow(const LoginFlow&) = delete;
    LoginFlow& operator=(const LoginFlow&) = delete;

    // The one observer of the flow (the sheet that owns it), told of every changed property.
    void observe(std::function<void(Property)> observer) { observer_ = std::move(observer); }

    const Step& step() const { return step_; }
    const std::string& email() const { return email_; }
    const std::string& password() const { return password_; }
    const std::string& confirm() const { return confirm_; }
    const FormStatus& formStatus() const { return formStatus_; }
    const std::string& code() const { return code_; }
    const CodeStatus& codeStatus() const { return codeStatus_; }
    std::int64_t resendRemaining() const { return resendRemaining_; }
    const QRStatus& qrStatus() const { return qrStatus_; }
    // The field that had focus when the running request started.
    std::optional<Field> refocus() const { return refocus_; }

    // The text fields. Changing the e-mail or a password clears a form failure; the code field
    // is cleaned by codeChanged, which the sheet calls after each change.
    void setEmail(std::string text);
    void setPassword(std::string text);
    void setConfirm(std::string text);
    void setCode(std::string text);

    // Derived state.
    std::string trimmedEmail() const;
    bool isFormSending() const { return formStatus_.kind == FormStatus::Kind::sending; }
    std::optional<SocialProvider> sendingProvider() const;
    bool isSending() const;
    std::optional<AccountFailure> formFailure() const;
    std::optional<AccountFailure> socialFailure(SocialProvider provider) const;
    bool showsLastLoginBadge(LoginMethod method, std::optional<LoginMethod> last) const;
    bool canSubmitSignIn() const;
    bool canSubmitSignUp() const;
    bool canSubmitNewPassword() const;
    // passwordTooShort under 8 characters, else passwordMismatch when the confirmation differs.
    std::optional<AccountFailure> passwordProblem() const;
    bool isCodeEditable() const;
    bool isCodeBusy() const;
    bool canResendCode() const;
    bool showsResendCountdown() const;
    // The field to focus on the current step.
    std::optional<Field> focusField() const;
    // Whether the sheet should close now that the app is (or is not) signed in.
    bool shouldClose(bool signedIn) const;

    // Actions. `refocus` is the field that has focus as the user submits; `onSuccess` runs once
    // when the whole operation succeeded (the sheet closes).
    void switchStep(Step step);
    void submitSignIn(std::optional<Field> refocus, std::function<void()> onSuccess);
    void submitSignUp(std::optional<Field> refocus);
    void submitResetEmail(std::optional<Field> refocus);
    void submitNewPassword(std::optional<Field> refocus, std::function<void()> onSuccess);
    void continueWithSocial(SocialProvider provider, std::optional<Field> refocus, std::function<void()> onSuccess);
    // Cleans the code and submits a complete one.
    void codeChanged(std::function<void()> onSuccess);
    // Asks for a new code for the current code step (the sheet offers it while canResendCode).
    void resendCode();
    // Back from a code step to the form it came from.
    void leaveCodeStep();
    // Waits one second and counts resendRemaining down; a cancelled wait counts nothing.
    boost::asio::awaitable<void> tickResendCountdown(CancellationToken cancel);
    // The QR step: creates a pairing code, shows it and polls until the phone redeemed it. Ends
    // on cancellation; calls `onUnauthorized` and ends when there is no valid session.
    boost::asio::awaitable<void> runPairing(std::function<void()> onUnauthorized, CancellationToken cancel);
    // Cancels the running request, if any.
    void cancelRequest();

private:
    using Operation = std::function<boost::asio::awaitable<void>(CancellationToken)>;
    using FailureHandler = std::function<void(const AccountFailure&)>;

    LoginFlow(Start start, LoginActions actions, Sleep sleep, Executor executor);

    template <class T> void assign(T& field, T value, Property property);
    void setFormStatus(FormStatus status) { assign(formStatus_, std::move(status), Property::formStatus); }
    void setCodeStatus(CodeStatus status) { assign(codeStatus_, std::move(status), Property::codeStatus); }
    void setQRStatus(QRStatus status) { assign(qrStatus_, std::move(status), Property::qrStatus); }
    void setRefocus(std::optional<Field> field) { assign(refocus_, field, Property::refocus); }
    void setResendRemaining(std::int64_t seconds) { assign(resendRemaining_, seconds, Property::resendRemaining); }
    void setStep(Step step) { assign(step_, step, Property::step); }
    void setFormText(std::string& field, std::string text, Property property);

    bool refusesFormRequest() const { return isSending(); }
    void startRequest(std::optional<Field> refocus, Operation operation, FailureHandler onFailure);
    void spawn(Operation operation, FailureHandler onFailure);
    // The body of every request task; `self` keeps the flow alive until it ends.
    static boost::asio::awaitable<void> runRequest(
        std::shared_ptr<LoginFlow> self, Operation operation, FailureHandler onFailure, CancellationToken cancel);
    void failForm(const AccountFailure& failure) { setFormStatus(FormStatus::failed(failure)); }
    void enterStep(Step step);
    void resetCode();
    void submitCode(std::function<void()> onSuccess);

    // Awaits `operation`, then runs `next` unless the request was cancelled.
    static boost::asio::awaitable<void> then(
        boost::asio::awaitable<void> operation, std::function<void()> next, CancellationToken cancel);
    boost::asio::awaitable<void> newPasswordOperation(std::string email, std::string code, std::string password,
        std::function<void()> onSuccess, CancellationToken cancel);
    boost::asio::awaitable<void> socialOperation(
        SocialProvider provider, std::function<void()> onSuccess, CancellationToken cancel);

    Step step_;
    std::string email_;
    std::string password_;
    std::string confirm_;
    FormStatus formStatus_;
    std::string code_;
    CodeStatus codeStatus_;
    std::int64_t resendRemaining_;
    QRStatus qrStatus_;
    std::optional<Field> refocus_;
    const LoginActions actions_;
    const Sleep sleep_;
    const Executor executor_;
    std::optional<Task<void>> request_;
    std::function<void(Property)> observer_;
};

template <class T> void LoginFlow::assign(T& field, T value, Property property)
{
    if (field == value)
        return;
    field = std::move(value);
    if (observer_)
        observer_(property);
}

} // namespace quorvel

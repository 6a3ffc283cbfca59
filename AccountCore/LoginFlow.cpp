#include "AccountCore/LoginFlow.hpp"

#include "Foundation/Text.hpp"

namespace quorvel {

namespace {

constexpr std::size_t minimumPasswordLength = 8;

} // namespace

std::shared_ptr<LoginFlow> LoginFlow::make(Start start, LoginActions actions, Sleep sleep, Executor executor)
{
    return std::shared_ptr<LoginFlow>(
        new LoginFlow(std::move(start), std::move(actions), std::move(sleep), std::move(executor)));
}

LoginFlow::LoginFlow(Start start, LoginActions actions, Sleep sleep, Executor executor)
    : step_(start.step)
    , email_(std::move(start.email))
    , password_(std::move(start.password))
    , confirm_(std::move(start.confirm))
    , formStatus_(std::move(start.formStatus))
    , code_(std::move(start.code))
    , codeStatus_(std::move(start.codeStatus))
    , resendRemaining_(start.resendRemaining)
    , qrStatus_(std::move(start.qrStatus))
    , actions_(std::move(actions))
    , sleep_(std::move(sleep))
    , executor_(std::move(executor))
{
}

void LoginFlow::setFormText(std::string& field, std::string text, Property property)
{
    if (field == text)
        return;
    assign(field, std::move(text), property);
    if (formStatus_.kind == FormStatus::Kind::failed || formStatus_.kind == FormStatus::Kind::socialFailed)
        setFormStatus(FormStatus::idle());
}

void LoginFlow::setEmail(std::string text) { setFormText(email_, std::move(text), Property::email); }
void LoginFlow::setPassword(std::string text) { setFormText(password_, std::move(text), Property::password); }
void LoginFlow::setConfirm(std::string text) { setFormText(confirm_, std::move(text), Property::confirm); }
void LoginFlow::setCode(std::string text) { assign(code_, std::move(text), Property::code); }

std::string LoginFlow::trimmedEmail() const { return trimmingWhitespaceAndNewlines(email_); }

std::optional<SocialProvider> LoginFlow::sendingProvider() const
{
    if (formStatus_.kind != FormStatus::Kind::socialSending)
        return std::nullopt;
    return formStatus_.provider;
}

bool LoginFlow::isSending() const
{
    return formStatus_.kind == FormStatus::Kind::sending || formStatus_.kind == FormStatus::Kind::socialSending;
}

std::optional<AccountFailure> LoginFlow::formFailure() const
{
    if (formStatus_.kind != FormStatus::Kind::failed)
        return std::nullopt;
    return formStatus_.failure;
}

std::optional<AccountFailure> LoginFlow::socialFailure(SocialProvider provider) const
{
    if (formStatus_.kind != FormStatus::Kind::socialFailed || formStatus_.provider != provider)
        return std::nullopt;
    return formStatus_.failure;
}

bool LoginFlow::showsLastLoginBadge(LoginMethod method, std::optional<LoginMethod> last) const
{
    return step_ == Step::signIn() && last == method && formStatus_.kind != FormStatus::Kind::socialSending;
}

bool LoginFlow::canSubmitSignIn() const { return !trimmedEmail().empty() && !password_.empty(); }
bool LoginFlow::canSubmitSignUp() const { return canSubmitSignIn() && !confirm_.empty(); }
bool LoginFlow::canSubmitNewPassword() const { return !password_.empty() && !confirm_.empty(); }

std::optional<AccountFailure> LoginFlow::passwordProblem() const
{
    if (graphemeCount(password_) < minimumPasswordLength)
        return AccountFailure(AccountFailure::Code::passwordTooShort);
    if (password_ != confirm_)
        return AccountFailure(AccountFailure::Code::passwordMismatch);
    return std::nullopt;
}

bool LoginFlow::isCodeEditable() const
{
    return codeStatus_.kind == CodeStatus::Kind::failed || codeStatus_.kind == CodeStatus::Kind::entering;
}

bool LoginFlow::isCodeBusy() const
{
    return codeStatus_.kind == CodeStatus::Kind::verifying || codeStatus_.kind == CodeStatus::Kind::resending;
}

bool LoginFlow::canResendCode() const
{
    switch (codeStatus_.kind) {
    case CodeStatus::Kind::verifying:
    case CodeStatus::Kind::resending:
        return false;
    case CodeStatus::Kind::blocked:
        return true;
    case CodeStatus::Kind::entering:
    case CodeStatus::Kind::failed:
        break;
    }
    return resendRemaining_ == 0;
}

bool LoginFlow::showsResendCountdown() const
{
    return resendRemaining_ > 0 && codeStatus_.kind != CodeStatus::Kind::blocked
        && codeStatus_.kind != CodeStatus::Kind::resending;
}

std::optional<LoginFlow::Field> LoginFlow::focusField() const
{
    switch (step_.kind()) {
    case Step::Kind::signIn:
    case Step::Kind::signUp:
        return trimmedEmail().empty() ? Field::email : Field::password;
    case Step::Kind::resetEmail:
        return Field::email;
    case Step::Kind::newPassword:
        return Field::password;
    case Step::Kind::qr:
        return std::nullopt;
    case Step::Kind::code:
        break;
    }
    return isCodeEditable() ? std::optional(Field::code) : std::nullopt;
}

bool LoginFlow::shouldClose(bool signedIn) const
{
    if (!signedIn)
        return step_ == Step::qr();
    return step_ != Step::qr() && !isSending() && codeStatus_.kind != CodeStatus::Kind::verifying;
}

// Requests.

void LoginFlow::startRequest(std::optional<Field> refocus, Operation operation, FailureHandler onFailure)
{
    setRefocus(refocus);
    setFormStatus(FormStatus::sending());
    spawn(std::move(operation), std::move(onFailure));
}

void LoginFlow::spawn(Operation operation, FailureHandler onFailure)
{
    request_ = Task<void>::spawn(executor_,
        [self = shared_from_this(), operation = std::move(operation), onFailure = std::move(onFailure)](
            CancellationToken cancel) { return runRequest(self, operation, onFailure, cancel); });
}

boost::asio::awaitable<void> LoginFlow::runRequest(
    [[maybe_unused]] std::shared_ptr<LoginFlow> self, Operation operation, FailureHandler onFailure,
    CancellationToken cancel)
{
    std::optional<AccountFailure> failure;
    try {
        auto running = operation(cancel);
        co_await std::move(running);
    } catch (const Cancelled&) {
    } catch (const AccountFailure& f) {
        failure = f;
    } catch (...) {
        failure = AccountFailure(AccountFailure::Code::server);
    }
    if (failure && !cancel.isCancelled() && onFailure)
        onFailure(*failure);
}

void LoginFlow::enterStep(Step step)
{
    setFormStatus(FormStatus::idle());
    setRefocus(std::nullopt);
    resetCode();
    setStep(step);
}

void LoginFlow::switchStep(Step step)
{
    assign(password_, std::string(), Property::password);
    assign(confirm_, std::string(), Property::confirm);
    setFormStatus(FormStatus::idle());
    setRefocus(std::nullopt);
    setStep(step);
}

void LoginFlow::resetCode()
{
    setCode({});
    setCodeStatus(CodeStatus::entering());
    setResendRemaining(resendSeconds);
}

void LoginFlow::cancelRequest()
{
    if (request_)
        request_->cancel();
}

// The forms.

boost::asio::awaitable<void> LoginFlow::then(
    boost::asio::awaitable<void> operation, std::function<void()> next, CancellationToken cancel)
{
    co_await std::move(operation);
    cancel.throwIfCancelled();
    next();
}

void LoginFlow::submitSignIn(std::optional<Field> refocus, std::function<void()> onSuccess)
{
    if (!canSubmitSignIn() || refusesFormRequest())
        return;
    setEmail(trimmedEmail());
    startRequest(
        refocus,
        [this, email = email_, password = password_, onSuccess = std::move(onSuccess)](CancellationToken cancel) {
            return then(actions_.signIn(email, password, cancel), onSuccess, cancel);
        },
        [this](const AccountFailure& failure) {
            failForm(failure);
            if (failure.code() == AccountFailure::Code::wrongCredentials)
                setRefocus(Field::password);
            else if (failure.code() == AccountFailure::Code::emailNotVerified)
                enterStep(Step::code(CodePurpose::signIn));
        });
}

void LoginFlow::submitSignUp(std::optional<Field> refocus)
{
    if (!canSubmitSignUp() || refusesFormRequest())
        return;
    if (auto problem = passwordProblem()) {
        failForm(*problem);
        return;
    }
    setEmail(trimmedEmail());
    startRequest(
        refocus,
        [this, email = email_, password = password_](CancellationToken cancel) {
            return then(
                actions_.signUp(email, password, cancel), [this] { enterStep(Step::code(CodePurpose::signUp)); }, cancel);
        },
        [this](const AccountFailure& failure) { failForm(failure); });
}

void LoginFlow::submitResetEmail(std::optional<Field> refocus)
{
    if (trimmedEmail().empty() || refusesFormRequest())
        return;
    setEmail(trimmedEmail());
    startRequest(
        refocus,
        [this, email = email_](CancellationToken cancel) {
            return then(
                actions_.requestPasswordReset(email, cancel), [this] { enterStep(Step::code(CodePurpose::reset)); }, cancel);
        },
        [this](const AccountFailure& failure) { failForm(failure); });
}

void LoginFlow::submitNewPassword(std::optional<Field> refocus, std::function<void()> onSuccess)
{
    if (!canSubmitNewPassword() || refusesFormRequest())
        return;
    if (auto problem = passwordProblem()) {
        failForm(*problem);
        return;
    }
    startRequest(
        refocus,
        [this, email = trimmedEmail(), code = code_, password = password_, onSuccess = std::move(onSuccess)](
            CancellationToken cancel) { return newPasswordOperation(email, code, password, onSuccess, cancel); },
        [this](const AccountFailure& failure) { failForm(failure); });
}

boost::asio::awaitable<void> LoginFlow::newPasswordOperation(std::string email, std::string code,
    std::string password, std::function<void()> onSuccess, CancellationToken cancel)
{
    std::optional<AccountFailure> codeFailure;
    try {
        auto resetting = actions_.resetPassword(email, code, password, cancel);
        co_await std::move(resetting);
    } catch (const AccountFailure& failure) {
        if (failure.code() != AccountFailure::Code::wrongCode && !failure.blocksCode())
            throw;
        codeFailure = failure;
    }
    cancel.throwIfCancelled();
    if (codeFailure) {
        switchStep(Step::code(CodePurpose::reset));
        setCode({});
        setCodeStatus(codeFailure->blocksCode() ? CodeStatus::blocked(*codeFailure) : CodeStatus::failed(*codeFailure));
        co_return;
    }

    std::optional<AccountFailure> signInFailure;
    try {
        auto signingIn = actions_.signIn(email, password, cancel);
        co_await std::move(signingIn);
    } catch (const Cancelled&) {
        throw;
    } catch (const AccountFailure& failure) {
        signInFailure = failure;
    } catch (...) {
        signInFailure = AccountFailure(AccountFailure::Code::server);
    }
    cancel.throwIfCancelled();
    if (signInFailure) {
        switchStep(Step::signIn());
        setRefocus(Field::password);
        setFormStatus(FormStatus::failed(*signInFailure));
        co_return;
    }
    onSuccess();
}

void LoginFlow::continueWithSocial(SocialProvider provider, std::optional<Field> refocus, std::function<void()> onSuccess)
{
    if (refusesFormRequest())
        return;
    setRefocus(refocus);
    setFormStatus(FormStatus::socialSending(provider));
    spawn([this, provider, onSuccess = std::move(onSuccess)](
              CancellationToken cancel) { return socialOperation(provider, onSuccess, cancel); },
        {});
}

boost::asio::awaitable<void> LoginFlow::socialOperation(
    SocialProvider provider, std::function<void()> onSuccess, CancellationToken cancel)
{
    std::optional<FormStatus> outcome;
    try {
        auto signingIn = provider == SocialProvider::google ? actions_.continueWithGoogle(cancel)
                                                            : actions_.continueWithApple(cancel);
        co_await std::move(signingIn);
    } catch (const Cancelled&) {
        outcome = FormStatus::idle();
    } catch (const AccountFailure& f) {
        outcome = FormStatus::socialFailed(provider, f);
    } catch (...) {
        outcome = FormStatus::socialFailed(provider, failure(provider));
    }
    if (cancel.isCancelled())
        outcome = FormStatus::idle();
    if (outcome)
        setFormStatus(*outcome);
    else
        onSuccess();
}

} // namespace quorvel

#include "Quorvel/Account/SignIn/LoginSheetModel.hpp"

#include <boost/asio/post.hpp>

#include "ContextCore/Text/LocalizedString.hpp"

namespace quorvel {

LoginSheetModel::LoginSheetModel(std::shared_ptr<LoginFlow> flow, Presentation presentation, Executor executor,
    std::function<void()> close, std::function<AppLanguage::Resolved()> language,
    std::unique_ptr<CaptureHold> captureHold)
    : flow_(std::move(flow))
    , presentation_(presentation)
    , executor_(std::move(executor))
    , close_(std::move(close))
    , language_(std::move(language))
    , seenStep_(flow_->step())
    , seenRemaining_(flow_->resendRemaining())
    , wasSending_(flow_->isSending())
    , wasCodeEditable_(flow_->isCodeEditable())
    , captureHold_(std::move(captureHold))
{
    flow_->observe([this](LoginFlow::Property) { scheduleSettle(); });
}

LoginSheetModel::~LoginSheetModel()
{
    flow_->observe(nullptr);
    stopWork();
}

std::string LoginSheetModel::text(std::string_view key) const { return localizedString(key, language_()); }

std::string LoginSheetModel::message(const AccountFailure& failure) const { return failure.message(language_()); }

LoginSheetModel::Page LoginSheetModel::page() const
{
    switch (flow_->step().kind()) {
    case Step::Kind::signIn:
        return Page::signIn;
    case Step::Kind::signUp:
        return Page::signUp;
    case Step::Kind::resetEmail:
        return Page::resetEmail;
    case Step::Kind::code:
        return Page::code;
    case Step::Kind::newPassword:
        return Page::newPassword;
    case Step::Kind::qr:
        break;
    }
    return Page::qr;
}

std::string LoginSheetModel::title() const
{
    switch (page()) {
    case Page::signIn:
        return text("loginSignIn");
    case Page::signUp:
        return text("loginSignUp");
    case Page::code:
        if (flow_->step() != Step::code(LoginFlow::CodePurpose::reset))
            return text("loginVerifyEmailTitle");
        [[fallthrough]];
    case Page::resetEmail:
    case Page::newPassword:
        return text("loginResetPasswordTitle");
    case Page::qr:
        break;
    }
    return text("syncSettingsIphone");
}

std::optional<std::string> LoginSheetModel::formFailure() const
{
    if (auto failure = flow_->formFailure())
        return message(*failure);
    return std::nullopt;
}

std::string LoginSheetModel::primaryTitle() const
{
    switch (page()) {
    case Page::signIn:
        return text("loginSignIn");
    case Page::signUp:
        return text("loginSignUp");
    case Page::resetEmail:
        return text("loginGetCode");
    case Page::newPassword:
        return text("loginChangePassword");
    case Page::qr:
        return text("commonDone");
    case Page::code:
        break;
    }
    return {};
}

bool LoginSheetModel::primaryEnabled() const
{
    if (flow_->isSending())
        return false;
    switch (page()) {
    case Page::signIn:
        return flow_->canSubmitSignIn();
    case Page::signUp:
        return flow_->canSubmitSignUp();
    case Page::resetEmail:
        return !flow_->trimmedEmail().empty();
    case Page::newPassword:
        return flow_->canSubmitNewPassword();
    case Page::qr:
        return true;
    case Page::code:
        break;
    }
    return false;
}

bool LoginSheetModel::showsProviders() const
{
    return (page() == Page::signIn || page() == Page::signUp)
        && (presentation_.showsApple || presentation_.showsGoogle);
}

std::vector<LoginSheetModel::ProviderRow> LoginSheetModel::providerRows() const
{
    std::vector<ProviderRow> rows;
    if (!showsProviders())
        return rows;
    const auto row = [this](SocialProvider provider, const char* titleKey) {
        const auto failure = flow_->socialFailure(provider);
        return ProviderRow { provider, text(titleKey), !flow_->isSending(), flow_->sendingProvider() == provider,
            flow_->showsLastLoginBadge(loginMethod(provider), presentation_.lastLoginMethod),
            failure ? std::optional(message(*failure)) : std::nullopt };
    };
    if (presentation_.showsApple)
        rows.push_back(row(SocialProvider::apple, "loginContinueWithApple"));
    if (presentation_.showsGoogle)
        rows.push_back(row(SocialProvider::google, "loginContinueWithGoogle"));
    return rows;
}

bool LoginSheetModel::showsPasswordBadge() const
{
    return flow_->showsLastLoginBadge(LoginMethod::password, presentation_.lastLoginMethod);
}

std::string LoginSheetModel::codePrompt() const
{
    return localizedString(
        LocalizedStringResource("loginCodePrompt", { flow_->trimmedEmail(), std::int64_t { codeLength } }), language_());
}

std::array<LoginSheetModel::CodeCell, LoginSheetModel::codeLength> LoginSheetModel::codeCells() const
{
    std::array<CodeCell, codeLength> cells;
    const std::string& code = flow_->code();
    for (std::size_t index = 0; index < cells.size(); ++index) {
        if (index < code.size())
            cells[index].digit = code[index];
        cells[index].active = isCodeEditable() && index == code.size();
    }
    return cells;
}

std::optional<std::string> LoginSheetModel::codeFailure() const
{
    const auto& status = flow_->codeStatus();
    if (status.failure
        && (status.kind == LoginFlow::CodeStatus::Kind::failed || status.kind == LoginFlow::CodeStatus::Kind::blocked))
        return message(*status.failure);
    return std::nullopt;
}

std::string LoginSheetModel::resendTitle() const
{
    if (!flow_->showsResendCountdown())
        return text("loginResendCode");
    return localizedString(
        LocalizedStringResource("loginResendCodeCountdown", { std::int64_t { flow_->resendRemaining() } }), language_());
}

LoginSheetModel::QRArea LoginSheetModel::qrArea() const
{
    const auto& status = flow_->qrStatus();
    switch (status.kind) {
    case LoginFlow::QRStatus::Kind::waiting:
        return { QRArea::Kind::code, status.pairing->qrString };
    case LoginFlow::QRStatus::Kind::connected:
        return { QRArea::Kind::checkMark, {} };
    case LoginFlow::QRStatus::Kind::failed:
        return { QRArea::Kind::failure, message(*status.failure) };
    case LoginFlow::QRStatus::Kind::creating:
        break;
    }
    return { QRArea::Kind::progress, {} };
}

std::string LoginSheetModel::qrPrompt() const
{
    return text(flow_->qrStatus().kind == LoginFlow::QRStatus::Kind::connected ? "loginQRConnected" : "loginQRPrompt");
}

// Input.

void LoginSheetModel::appear()
{
    moveFocus(flow_->focusField());
    holdCaptureForPage();
    restartPairing();
    restartCountdown();
    onChange_.notify();
}

void LoginSheetModel::moveFocus(std::optional<Field> field)
{
    focus_ = field;
    ++focusMoves_;
}

void LoginSheetModel::setFocus(std::optional<Field> field)
{
    if (field == Field::code && !isCodeEditable())
        return;
    focus_ = field;
}

void LoginSheetModel::setCode(std::string text)
{
    flow_->setCode(std::move(text));
    // Cleaning writes the code back, which counts as the next change.
    for (std::string before; before != flow_->code();) {
        before = flow_->code();
        flow_->codeChanged(closer());
    }
}

void LoginSheetModel::submit()
{
    if (!primaryEnabled())
        return;
    switch (page()) {
    case Page::signIn:
        flow_->submitSignIn(focus_, closer());
        break;
    case Page::signUp:
        flow_->submitSignUp(focus_);
        break;
    case Page::resetEmail:
        flow_->submitResetEmail(focus_);
        break;
    case Page::newPassword:
        flow_->submitNewPassword(focus_, closer());
        break;
    case Page::qr:
        close();
        break;
    case Page::code:
        break;
    }
}

void LoginSheetModel::show(Step step) { flow_->switchStep(step); }

void LoginSheetModel::continueWith(SocialProvider provider) { flow_->continueWithSocial(provider, focus_, closer()); }

void LoginSheetModel::resendCode()
{
    if (flow_->canResendCode())
        flow_->resendCode();
}

void LoginSheetModel::leaveCode()
{
    if (backEnabled())
        flow_->leaveCodeStep();
}

void LoginSheetModel::closeByUser() { close(); }

void LoginSheetModel::setSignedIn(bool signedIn)
{
    if (presentation_.isSignedIn == signedIn)
        return;
    presentation_.isSignedIn = signedIn;
    if (flow_->shouldClose(signedIn))
        close();
}

// Reactions.

void LoginSheetModel::scheduleSettle()
{
    if (settlePending_)
        return;
    settlePending_ = true;
    boost::asio::post(executor_, [this, alive = std::weak_ptr<bool>(alive_)] {
        if (alive.lock())
            settle();
    });
}

// Runs once the flow's changes of one turn are done, so that the focus follows their outcome.
void LoginSheetModel::settle()
{
    settlePending_ = false;
    if (closed_)
        return;
    const bool stepChanged = flow_->step() != seenStep_;
    if (stepChanged) {
        moveFocus(flow_->focusField());
        holdCaptureForPage();
        restartPairing();
    }
    if (stepChanged || flow_->resendRemaining() != seenRemaining_)
        restartCountdown();
    const bool editable = flow_->isCodeEditable();
    if (editable && !wasCodeEditable_ && page() == Page::code)
        moveFocus(Field::code);
    const bool sending = flow_->isSending();
    if (wasSending_ && !sending)
        moveFocus(flow_->refocus() ? flow_->refocus() : flow_->focusField());
    seenStep_ = flow_->step();
    seenRemaining_ = flow_->resendRemaining();
    wasCodeEditable_ = editable;
    wasSending_ = sending;
    onChange_.notify();
}

void LoginSheetModel::restartCountdown()
{
    if (countdown_)
        countdown_->cancel();
    countdown_ = Task<void>::spawn(
        executor_, [flow = flow_](CancellationToken cancel) { return flow->tickResendCountdown(cancel); });
}

void LoginSheetModel::restartPairing()
{
    if (pairing_)
        pairing_->cancel();
    pairing_ = Task<void>::spawn(executor_,
        [flow = flow_, onUnauthorized = closer()](CancellationToken cancel) {
            return flow->runPairing(onUnauthorized, cancel);
        });
}

std::function<void()> LoginSheetModel::closer()
{
    return [this, alive = std::weak_ptr<bool>(alive_)] {
        if (alive.lock())
            close();
    };
}

void LoginSheetModel::holdCaptureForPage()
{
    if (captureHold_)
        captureHold_->setHeld(!closed_ && (page() == Page::qr || page() == Page::code));
}

void LoginSheetModel::stopWork()
{
    if (countdown_)
        countdown_->cancel();
    if (pairing_)
        pairing_->cancel();
    flow_->cancelRequest();
}

void LoginSheetModel::close()
{
    if (closed_)
        return;
    closed_ = true;
    stopWork();
    holdCaptureForPage();
    onChange_.notify();
    if (close_)
        close_();
}

} // namespace quorvel

#include "AccountCore/LoginCode.hpp"
#include "AccountCore/LoginFlow.hpp"

namespace quorvel {

void LoginFlow::codeChanged(std::function<void()> onSuccess)
{
    std::string normalized = LoginCode::normalized(code_);
    if (normalized != code_) {
        setCode(std::move(normalized)); // the sheet calls again for the cleaned text
        return;
    }
    if (code_.empty())
        return;
    if (codeStatus_.kind == CodeStatus::Kind::failed)
        setCodeStatus(CodeStatus::entering());
    if (code_.size() == LoginCode::length && codeStatus_.kind == CodeStatus::Kind::entering)
        submitCode(std::move(onSuccess));
}

void LoginFlow::submitCode(std::function<void()> onSuccess)
{
    const auto purpose = step_.codePurpose();
    if (!purpose)
        return;
    setCodeStatus(CodeStatus::verifying());
    spawn(
        [this, purpose = *purpose, email = trimmedEmail(), code = code_, onSuccess = std::move(onSuccess)](
            CancellationToken cancel) {
            if (purpose == CodePurpose::reset) {
                return then(
                    actions_.checkResetCode(email, code, cancel),
                    [this] {
                        setCodeStatus(CodeStatus::entering());
                        switchStep(Step::newPassword());
                    },
                    cancel);
            }
            return then(actions_.verifyEmail(email, code, cancel), onSuccess, cancel);
        },
        [this](const AccountFailure& failure) {
            setCode({});
            setCodeStatus(failure.blocksCode() ? CodeStatus::blocked(failure) : CodeStatus::failed(failure));
        });
}

void LoginFlow::resendCode()
{
    const auto purpose = step_.codePurpose();
    if (!purpose)
        return;
    const bool wasBlocked = codeStatus_.kind == CodeStatus::Kind::blocked;
    setCodeStatus(CodeStatus::resending());
    spawn(
        [this, purpose = *purpose, email = trimmedEmail()](CancellationToken cancel) {
            auto resending = purpose == CodePurpose::reset ? actions_.requestPasswordReset(email, cancel)
                                                           : actions_.resendVerification(email, cancel);
            return then(std::move(resending), [this] { resetCode(); }, cancel);
        },
        [this, wasBlocked](const AccountFailure& failure) {
            setCodeStatus(wasBlocked ? CodeStatus::blocked(failure) : CodeStatus::failed(failure));
        });
}

void LoginFlow::leaveCodeStep()
{
    const auto purpose = step_.codePurpose();
    if (!purpose)
        return;
    switch (*purpose) {
    case CodePurpose::signUp:
        switchStep(Step::signUp());
        break;
    case CodePurpose::signIn:
        switchStep(Step::signIn());
        break;
    case CodePurpose::reset:
        switchStep(Step::resetEmail());
        break;
    }
}

boost::asio::awaitable<void> LoginFlow::tickResendCountdown(CancellationToken cancel)
{
    if (!step_.codePurpose() || resendRemaining_ <= 0)
        co_return;
    const auto self = shared_from_this();
    try {
        auto waiting = sleep_(1, cancel);
        co_await std::move(waiting);
    } catch (...) {
    }
    if (!cancel.isCancelled() && resendRemaining_ > 0)
        setResendRemaining(resendRemaining_ - 1);
}

} // namespace quorvel

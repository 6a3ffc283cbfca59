#include "AccountCore/AccountFailure.hpp"

#include <array>
#include <utility>

#include "ContextCore/Text/LocalizedString.hpp"
#include "Foundation/Json.hpp"

namespace quorvel {
namespace {

using Code = AccountFailure::Code;

// The server's error codes, in the order they are compared.
constexpr std::array<std::pair<std::string_view, Code>, 16> serverCodes { {
    { "INVALID_EMAIL", Code::invalidEmail },
    { "INVALID_OTP", Code::wrongCode },
    { "OTP_EXPIRED", Code::expiredCode },
    { "TOO_MANY_ATTEMPTS", Code::tooManyAttempts },
    { "INVALID_EMAIL_OR_PASSWORD", Code::wrongCredentials },
    { "USER_ALREADY_EXISTS", Code::emailTaken },
    { "USER_ALREADY_EXISTS_USE_ANOTHER_EMAIL", Code::emailTaken },
    { "EMAIL_NOT_VERIFIED", Code::emailNotVerified },
    { "PASSWORD_TOO_SHORT", Code::passwordTooShort },
    { "INVALID_PASSWORD", Code::wrongPassword },
    { "CREDENTIAL_ACCOUNT_NOT_FOUND", Code::wrongPassword },
    { "INVALID_TOKEN", Code::googleFailed },
    { "GOOGLE_EMAIL_IN_USE", Code::googleEmailInUse },
    { "GOOGLE_ACCOUNT_MISMATCH", Code::googleAccountMismatch },
    { "APPLE_EMAIL_IN_USE", Code::appleEmailInUse },
    { "APPLE_ACCOUNT_MISMATCH", Code::appleAccountMismatch },
} };

std::optional<std::string> errorCode(ByteView body)
{
    try {
        const Json json = parseJson(textOf(body));
        if (!json.is_object())
            return std::nullopt;
        return JsonObjectReader(json).optionalString("code");
    } catch (const JsonError&) {
        return std::nullopt;
    }
}

} // namespace

AccountFailure AccountFailure::fromResponse(long status, ByteView body)
{
    if (status == 429)
        return AccountFailure(Code::rateLimited);
    if (const auto code = errorCode(body)) {
        for (const auto& [text, failure] : serverCodes) {
            if (*code == text)
                return AccountFailure(failure);
        }
    }
    return AccountFailure(Code::server);
}

std::string_view AccountFailure::messageKey() const
{
    switch (code_) {
    case Code::invalidEmail: return "accountFailureInvalidEmail";
    case Code::rateLimited: return "accountFailureRateLimited";
    case Code::wrongCode: return "accountFailureWrongCode";
    case Code::expiredCode: return "accountFailureExpiredCode";
    case Code::tooManyAttempts: return "accountFailureTooManyAttempts";
    case Code::wrongCredentials: return "accountFailureWrongCredentials";
    case Code::emailTaken: return "accountFailureEmailTaken";
    case Code::passwordTooShort: return "accountFailurePasswordTooShort";
    case Code::passwordMismatch: return "accountFailurePasswordMismatch";
    case Code::wrongPassword: return "accountFailureWrongPassword";
    case Code::googleFailed: return "accountFailureGoogleFailed";
    case Code::googleEmailInUse: return "accountFailureGoogleEmailInUse";
    case Code::googleAccountMismatch: return "accountFailureGoogleAccountMismatch";
    case Code::appleFailed: return "accountFailureAppleFailed";
    case Code::appleEmailInUse: return "accountFailureAppleEmailInUse";
    case Code::appleAccountMismatch: return "accountFailureAppleAccountMismatch";
    case Code::offline: return "accountFailureOffline";
    case Code::notConfigured: return "accountFailureNotConfigured";
    case Code::emailNotVerified:
    case Code::unauthorized:
    case Code::server:
        break;
    }
    return "accountFailureServer";
}

std::string AccountFailure::message(AppLanguage::Resolved language) const
{
    return localizedString(messageKey(), language);
}

const char* AccountFailure::what() const noexcept
{
    switch (code_) {
    case Code::offline: return "the account server could not be reached";
    case Code::unauthorized: return "the account session is no longer valid";
    case Code::server: return "the account server gave an answer that is not understood";
    case Code::notConfigured: return "no account server is configured";
    case Code::rateLimited: return "the account server asks to wait before trying again";
    default: break;
    }
    return "the account server refused the request";
}

} // namespace quorvel

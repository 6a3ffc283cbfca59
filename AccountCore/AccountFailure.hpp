#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/Bytes.hpp"

namespace quorvel {

// The one failure of every account operation, web sign-in and sign-in step. Each case names a
// text of the "Localizable" table that the account views show.
class AccountFailure : public std::exception {
public:
    enum class Code {
        invalidEmail,
        rateLimited,
        wrongCode,
        expiredCode,
        tooManyAttempts,
        wrongCredentials,
        emailTaken,
        emailNotVerified,
        passwordTooShort,
        passwordMismatch,
        wrongPassword,
        googleFailed,
        googleEmailInUse,
        googleAccountMismatch,
        appleFailed,
        appleEmailInUse,
        appleAccountMismatch,
        offline, // no exchange with the server (no connection, no answer in time, TLS refused)
        unauthorized, // 401 to a request that carries the session token
        server, // anything else the server answered that is not understood
        notConfigured, // this installation has no account server
    };

    explicit AccountFailure(Code code)
        : code_(code)
    {
    }

    // The failure of a refused answer: 429 is rateLimited whatever the body says; otherwise the
    // body's "code" chooses the case (compared exactly), and a body without a known code is
    // server.
    static AccountFailure fromResponse(long status, ByteView body);

    Code code() const { return code_; }
    // The key of the failure's text; emailNotVerified, unauthorized and server share one.
    std::string_view messageKey() const;
    // The failure's text in the app language.
    std::string message(AppLanguage::Resolved language) const;
    // Whether the e-mail code just tried can no longer be used, so only a new code helps.
    bool blocksCode() const { return code_ == Code::expiredCode || code_ == Code::tooManyAttempts; }

    const char* what() const noexcept override;

    friend bool operator==(const AccountFailure& a, const AccountFailure& b) { return a.code_ == b.code_; }

private:
    Code code_;
};

} // namespace quorvel

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)

#include <boost/asio/awaitable.hpp>

#include "AccountCore/PairingCode.hpp"
#include "AccountCore/PairingStatus.hpp"
#include "Foundation/CancellationToken.hpp"

namespace quorvel {

class AccountClient;

// Everything the sign-in flow does outside itself: the account server's operations and the
// account store that keeps the session. Each operation runs on the main executor and either
// completes or fails with AccountFailure or Cancelled (its token fired); the flow counts any
// other failure as a server failure. Copies share the operations.
//
// Success means: signIn, verifyEmail, continueWithGoogle and continueWithApple leave the app
// signed in; signUp and resendVerification have a verification code sent; requestPasswordReset
// has a reset code sent; checkResetCode accepted the code; resetPassword set the new password
// (not signed in yet). createPairing and pairingStatus fail with unauthorized without a valid
// session.
struct LoginActions {
    using EmailOperation = std::function<boost::asio::awaitable<void>(std::string email, CancellationToken)>;
    using EmailAndTextOperation
        = std::function<boost::asio::awaitable<void>(std::string email, std::string text, CancellationToken)>;
    using Operation = std::function<boost::asio::awaitable<void>(CancellationToken)>;

    EmailAndTextOperation signIn; // e-mail, password
    EmailAndTextOperation signUp; // e-mail, password
    EmailAndTextOperation verifyEmail; // e-mail, code
    EmailOperation resendVerification;
    EmailOperation requestPasswordReset;
    EmailAndTextOperation checkResetCode; // e-mail, code
    std::function<boost::asio::awaitable<void>(
        std::string email, std::string code, std::string password, CancellationToken)>
        resetPassword;
    Operation continueWithGoogle;
    Operation continueWithApple;
    std::function<boost::asio::awaitable<PairingCode>(CancellationToken)> createPairing;
    std::function<boost::asio::awaitable<PairingStatus>(std::string id, CancellationToken)> pairingStatus;

    // Sets the five operations that need no session (signUp, resendVerification,
    // requestPasswordReset, checkResetCode, resetPassword) to the client's requests. Without a
    // client they fail with notConfigured.
    void bindClientOperations(std::shared_ptr<const AccountClient> client);
};

} // namespace quorvel

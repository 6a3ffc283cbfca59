#include "AccountCore/LoginActions.hpp"

#include "AccountCore/AccountClient.hpp"

namespace quorvel {

namespace {

// Awaits call(client), keeping the client alive meanwhile; notConfigured for an installation
// without an account server.
template <class Call>
boost::asio::awaitable<void> onClient(std::shared_ptr<const AccountClient> client, Call call)
{
    if (!client)
        throw AccountFailure(AccountFailure::Code::notConfigured);
    auto operation = call(*client);
    co_await std::move(operation);
}

} // namespace

void LoginActions::bindClientOperations(std::shared_ptr<const AccountClient> client)
{
    signUp = [client](std::string email, std::string password, CancellationToken cancel) {
        return onClient(client, [email = std::move(email), password = std::move(password), cancel](const AccountClient& c) {
            return c.signUp(email, password, cancel);
        });
    };
    resendVerification = [client](std::string email, CancellationToken cancel) {
        return onClient(client, [email = std::move(email), cancel](const AccountClient& c) {
            return c.resendVerification(email, cancel);
        });
    };
    requestPasswordReset = [client](std::string email, CancellationToken cancel) {
        return onClient(client, [email = std::move(email), cancel](const AccountClient& c) {
            return c.requestPasswordReset(email, cancel);
        });
    };
    checkResetCode = [client](std::string email, std::string code, CancellationToken cancel) {
        return onClient(client, [email = std::move(email), code = std::move(code), cancel](const AccountClient& c) {
            return c.checkResetCode(email, code, cancel);
        });
    };
    resetPassword = [client](std::string email, std::string code, std::string password, CancellationToken cancel) {
        return onClient(client,
            [email = std::move(email), code = std::move(code), password = std::move(password), cancel](
                const AccountClient& c) { return c.resetPassword(email, code, password, cancel); });
    };
}

} // namespace quorvel

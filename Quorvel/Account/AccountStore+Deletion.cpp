#include "Quorvel/Account/AccountStore.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

#include "AccountCore/SocialProvider.hpp"
#include "Foundation/Log.hpp"
#include "Platform/Settings/SettingsError.hpp"
#include "Platform/Settings/UserDefaults.hpp"

namespace quorvel {

void AccountStore::signOut()
{
    if (!account_)
        return;
    std::string token = account_->session.token;
    clearLocalSession();
    if (client_)
        boost::asio::co_spawn(environment_.executor, tellServerSignedOut(client_, std::move(token)), boost::asio::detached);
}

boost::asio::awaitable<void> AccountStore::tellServerSignedOut(std::shared_ptr<const AccountClient> client, std::string token)
{
    try {
        auto telling = client->signOut(std::move(token));
        co_await std::move(telling);
    } catch (const std::exception&) {
        // The local session is gone either way; the server lets the token expire.
    }
}

boost::asio::awaitable<std::set<LoginMethod>> AccountStore::loginMethods(CancellationToken cancel)
{
    const auto self = shared_from_this();
    const std::string token = signedInAccount().session.token;
    auto asking = client_->loginMethods(token, std::move(cancel));
    co_return co_await expiringOnRefusal(token, std::move(asking));
}

boost::asio::awaitable<void> AccountStore::deleteAccount(std::string password, CancellationToken cancel)
{
    const auto self = shared_from_this();
    const std::string token = signedInAccount().session.token;
    auto deleting = client_->deleteAccount(std::move(password), token, std::move(cancel));
    co_await expiringOnRefusal(token, std::move(deleting));
    finishDeletion(token);
}

boost::asio::awaitable<void> AccountStore::deleteAccountWithGoogle(CancellationToken cancel)
{
    const auto self = shared_from_this();
    if (!account_)
        throw AccountFailure(AccountFailure::Code::unauthorized);
    if (!client_ || !environment_.googleClientID)
        throw failure(SocialProvider::google);
    const Account account = *account_;
    auto proving = environment_.webSignIn->signInWithGoogle(*environment_.googleClientID, account.session.email, cancel);
    WebSignIn::Result identity = co_await std::move(proving);
    co_await deleteConfirmed(SocialProvider::google, std::move(identity), account, std::move(cancel));
}

boost::asio::awaitable<void> AccountStore::deleteAccountWithApple(CancellationToken cancel)
{
    const auto self = shared_from_this();
    if (!account_)
        throw AccountFailure(AccountFailure::Code::unauthorized);
    if (!client_ || !environment_.appleSignIn)
        throw failure(SocialProvider::apple);
    const Account account = *account_;
    auto proving = environment_.webSignIn->signInWithApple(*environment_.appleSignIn, cancel);
    WebSignIn::Result identity = co_await std::move(proving);
    co_await deleteConfirmed(SocialProvider::apple, std::move(identity), account, std::move(cancel));
}

boost::asio::awaitable<void> AccountStore::deleteConfirmed(
    SocialProvider provider, WebSignIn::Result identity, Account account, CancellationToken cancel)
{
    const std::string& token = account.session.token;
    auto deleting = client_->deleteAccount(
        provider, std::move(identity.idToken), std::move(identity.nonce), token, std::move(cancel));
    co_await expiringOnRefusal(token, std::move(deleting));
    finishDeletion(token);
}

void AccountStore::finishDeletion(std::string_view token)
{
    if (!isCurrentSession(token))
        return;
    setLastLoginMethod(std::nullopt);
    try {
        if (environment_.standard)
            environment_.standard->removeObject(lastLoginMethodKey);
    } catch (const SettingsError& error) {
        Log("account").error(std::string("The last login method cannot be forgotten: ") + error.what());
    }
    clearLocalSession();
}

} // namespace quorvel

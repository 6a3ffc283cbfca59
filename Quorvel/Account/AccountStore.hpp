#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "AccountCore/AccountClient.hpp"
#include "AccountCore/AccountSession.hpp"
#include "AccountCore/LoginActions.hpp"
#include "AccountCore/LoginMethod.hpp"
#include "AccountCore/PairingCode.hpp"
#include "AccountCore/PairingStatus.hpp"
#include "AppSupport/AccountKeychain.hpp"
#include "AppSupport/AppIdentity.hpp"
#include "AppSupport/Relay/ProcessRelay.hpp"
#include "Foundation/Bytes.hpp"
#include "Foundation/CancellationToken.hpp"
#include "Foundation/Executor.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Foundation/Task.hpp"
#include "Quorvel/Account/WebSignIn.hpp"
#include "Quorvel/ModelListeners.hpp"

namespace quorvel {

class HttpClient;
class SecretStore;
class UserDefaults;

// The app's one record of the optional account on the account server: the signed-in session with
// its sync key, the per-server sync switch, whether a paired phone is connected, and the way the
// user signed in last. It restores the session from the keyring at launch and checks it with the
// server, signs in (password, e-mail code, Google, Apple), and keeps the two keyring items that
// the helper reads in step with the account; the helper hears of every change through the relay
// (sessionLoaded, accountChanged).
//
// Confined to the main executor: call every member there; the operations are coroutines that
// suspend and resume there. The keyring is read and written off the main executor (a locked
// keyring may wait for the user to unlock it), one call at a time in the order they were made. A
// result that comes back from the server changes the store only while the session it was asked
// for is still the current one (isCurrentSession).
//
//     auto store = AccountStore::shared();
//     store->start();                                   // once, at launch
//     co_await store->signIn(email, password, token);   // throws AccountFailure or Cancelled
class AccountStore : public std::enable_shared_from_this<AccountStore> {
public:
    struct Account {
        AccountSession session;
        std::optional<Bytes> dataKey; // the 32-byte sync key; none when it could not be kept
        bool operator==(const Account&) const = default;
    };

    // What a listener is told changed. `account` is told at every write; the others only when
    // their value changed.
    enum class Field { account, isLoaded, isSyncOn, isIphoneConnected, lastLoginMethod };
    using Listeners = ModelListeners<Field>;

    static constexpr std::string_view lastLoginMethodKey = "lastLoginMethod";
    static constexpr const char* flowClockDidChange = "FlowClockDidChange";

    struct Environment {
        std::optional<Url> server; // none: no account server is configured
        std::optional<std::string> googleClientID;
        std::optional<AppIdentity::AppleSignInSettings> appleSignIn;
        std::shared_ptr<HttpClient> http; // the account client's
        std::shared_ptr<SecretStore> secrets;
        std::shared_ptr<UserDefaults> standard; // the app's own domain: "lastLoginMethod"
        std::shared_ptr<UserDefaults> shared; // the suite both programs read: the sync switch, item flags
        std::string baseIdentifier;
        std::shared_ptr<WebSignIn> webSignIn;
        std::shared_ptr<ProcessRelay> relay;
        std::shared_ptr<NotificationCenter> center;
        Executor executor; // the main executor
        Executor worker; // where the keyring is read and written
    };

    static std::shared_ptr<AccountStore> make(Environment environment);
    // The app's store over its configuration, keyring, settings and relay, on the main executor.
    static std::shared_ptr<AccountStore> shared();

    AccountStore(const AccountStore&) = delete;
    AccountStore& operator=(const AccountStore&) = delete;

    // Present exactly when a server address is configured.
    const std::shared_ptr<const AccountClient>& client() const { return client_; }
    // Whether the Google or the Apple sign-in can start: a server and the provider's settings are configured.
    bool offersGoogle() const { return client_ && environment_.googleClientID; }
    bool offersApple() const { return client_ && environment_.appleSignIn; }
    const std::optional<AccountKeychain>& keychain() const { return keychain_; }

    const std::optional<Account>& account() const { return account_; }
    // True once the restore at launch has finished (at once without a server); stays true.
    bool isLoaded() const { return isLoaded_; }
    bool isSyncOn() const { return isSyncOn_; }
    // None until a connection check has answered.
    std::optional<bool> isIphoneConnected() const { return isIphoneConnected_; }
    std::optional<LoginMethod> lastLoginMethod() const { return lastLoginMethod_; }
    Listeners& onChange() { return listeners_; }

    // Called once at launch, after the flow clock has started: follows the flow clock and starts
    // the restore; returns at once. Without a server it only marks the store loaded.
    void start();
    // The restore that start() began, session check included; none before start() and without a
    // server. For whoever needs to know when the launch's work is over.
    const std::optional<Task<void>>& restoring() const { return restoring_; }

    // Sign-in. Each throws AccountFailure (notConfigured without a server for the first two,
    // googleFailed or appleFailed when the provider is not configured), whatever the web sign-in
    // throws, or Cancelled when `cancel` fired before the session was applied. A sign-in that
    // completes while an account is present changes nothing.
    boost::asio::awaitable<void> signIn(std::string email, std::string password, CancellationToken cancel = {});
    boost::asio::awaitable<void> verifyEmail(std::string email, std::string code, CancellationToken cancel = {});
    boost::asio::awaitable<void> continueWithGoogle(CancellationToken cancel = {});
    boost::asio::awaitable<void> continueWithApple(CancellationToken cancel = {});

    // The sign-in flow's operations over this store, which they keep alive: sign-in, e-mail
    // verification, Google, Apple and the phone pairing go to the store; sign-up, code resend and
    // password reset to its client (notConfigured without a server).
    LoginActions loginActions();

    // Copies the stored sync switch into isSyncOn.
    void refresh();
    bool isCurrentSession(std::string_view token) const;
    void rememberLoginMethod(LoginMethod method);
    // Local sign-out: forgets the account, turns sync off, deletes both keyring items and, once
    // they are gone, tells the helper. Keeps the last login method. Talks to no server.
    void clearLocalSession();

    // The sync switch of this server; does nothing while signed out or when it already is so.
    void setSyncOn(bool on);
    // After the server refused `token`: clears the local session when it still is that session.
    void expireSession(std::string_view token);
    // The account's sync key: its own, else the keyring's, else a new one stored there. Throws
    // AccountFailure(server) when none can be read or stored.
    boost::asio::awaitable<Bytes> ensureDataKey(Account account);
    // The stored key, else a new one written to the item; none when the item cannot be read
    // (it is then never replaced) or the new key cannot be written. Blocks on the keyring.
    static std::optional<Bytes> loadOrCreateSyncKey(const AccountKeychain& keychain);
    // A new phone pairing: a pairing secret that wraps the account's sync key, registered with the
    // server; the code shows the secret. Throws AccountFailure(unauthorized) while signed out or
    // after clearing the session the server refused, (server) without a sync key.
    boost::asio::awaitable<PairingCode> createPairing(CancellationToken cancel = {});
    // Where a phone pairing stands. Throws AccountFailure(unauthorized) while signed out, or
    // after clearing the session the server refused.
    boost::asio::awaitable<PairingStatus> pairingStatus(std::string id, CancellationToken cancel = {});
    // Asks the server whether a paired phone is connected; only the newest check of the current
    // session sets isIphoneConnected. Failures leave it as it was.
    boost::asio::awaitable<void> refreshIphoneConnection();

    // Sign-out and deletion. signOut clears the local session at once and then tells the server
    // from a task of its own whose outcome is ignored. The others throw AccountFailure
    // (unauthorized while signed out, and after clearing the session the server refused;
    // googleFailed or appleFailed when the provider is not configured; the server's refusals)
    // or Cancelled; a completed deletion also forgets the last login method. A deletion that
    // completes after the account changed leaves the new one alone.
    void signOut();
    boost::asio::awaitable<std::set<LoginMethod>> loginMethods(CancellationToken cancel = {});
    boost::asio::awaitable<void> deleteAccount(std::string password, CancellationToken cancel = {});
    boost::asio::awaitable<void> deleteAccountWithGoogle(CancellationToken cancel = {});
    boost::asio::awaitable<void> deleteAccountWithApple(CancellationToken cancel = {});

private:
    explicit AccountStore(Environment environment);

    // The request's result; when the server refused the session `token`, that session is
    // cleared (if still current) and unauthorized thrown.
    template <class T>
    boost::asio::awaitable<T> expiringOnRefusal(std::string token, boost::asio::awaitable<T> request)
    {
        try {
            co_return co_await std::move(request);
        } catch (const AccountFailure& failure) {
            if (failure.code() != AccountFailure::Code::unauthorized)
                throw;
        }
        expireSession(token);
        throw AccountFailure(AccountFailure::Code::unauthorized);
    }
    // The signed-in account; throws AccountFailure(unauthorized) without one or without a server.
    Account signedInAccount() const;
    // Deletes the account of `account` confirmed by the provider's new identity token.
    boost::asio::awaitable<void> deleteConfirmed(
        SocialProvider provider, WebSignIn::Result identity, Account account, CancellationToken cancel);
    // After the server deleted the account of `token`.
    void finishDeletion(std::string_view token);
    static boost::asio::awaitable<void> tellServerSignedOut(std::shared_ptr<const AccountClient> client, std::string token);

    boost::asio::awaitable<void> restore();
    boost::asio::awaitable<void> validateSession();
    // The common end of every sign-in.
    boost::asio::awaitable<void> applySession(AccountSession session, LoginMethod method, CancellationToken cancel);
    // The client; throws AccountFailure(notConfigured) without a server.
    const AccountClient& configuredClient() const;
    // Applies the session the server answers with.
    boost::asio::awaitable<void> applyAnswer(
        boost::asio::awaitable<AccountSession> answer, LoginMethod method, CancellationToken cancel);

    // The shared-suite key of this server's sync switch.
    std::string syncSwitchKey() const;
    bool storedSyncOn() const;
    void storeSyncOn(bool on);
    void setAccount(std::optional<Account> account);
    void setLoaded();
    void setIphoneConnected(std::optional<bool> connected);
    void setLastLoginMethod(std::optional<LoginMethod> method);
    void post(ProcessRelay::Command command);

    Environment environment_;
    Executor keyring_; // serial over the worker pool: every keyring call, in order
    std::shared_ptr<const AccountClient> client_;
    std::optional<AccountKeychain> keychain_;
    std::optional<Account> account_;
    bool isApplyingSession_ = false; // a sign-in is storing its session
    bool isLoaded_ = false;
    bool isSyncOn_ = false;
    std::optional<bool> isIphoneConnected_;
    std::uint64_t iphoneConnectionRequest_ = 0;
    std::optional<LoginMethod> lastLoginMethod_;
    NotificationObserver flowClockObserver_;
    std::optional<Task<void>> restoring_;
    Listeners listeners_;
};

} // namespace quorvel

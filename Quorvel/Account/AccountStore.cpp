#include "Quorvel/Account/AccountStore.hpp"

#include <boost/asio/post.hpp>

#include "AccountCore/SocialProvider.hpp"
#include "AppSupport/AppChannel.hpp"
#include "ContextCore/Sync/SyncCipher.hpp"
#include "Foundation/Log.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Foundation/RawValue.hpp"
#include "Foundation/RunBlocking.hpp"
#include "Foundation/Runtime.hpp"
#include "Platform/SignIn/BrowserAuthorization.hpp"
#include "Platform/Http/HttpClient.hpp"
#include "Platform/Secrets/SecretStore.hpp"
#include "Platform/Settings/SettingsError.hpp"
#include "Platform/Settings/UserDefaults.hpp"

namespace quorvel {

namespace {

const Log& accountLog()
{
    static const Log instance("account");
    return instance;
}

} // namespace

std::shared_ptr<AccountStore> AccountStore::make(Environment environment)
{
    return std::shared_ptr<AccountStore>(new AccountStore(std::move(environment)));
}

std::shared_ptr<AccountStore> AccountStore::shared()
{
    static const auto store = [] {
        const auto& identity = AppChannel::identity();
        const auto http = HttpClient::shared();
        return make({ AppChannel::serverURL(), identity.googleClientID(), identity.appleSignInSettings(), http,
            SecretStore::shared(), UserDefaults::standard(), AppChannel::sharedDefaults(), identity.baseIdentifier,
            std::make_shared<WebSignIn>(BrowserAuthorization::shared(), http, identity.googleClientSecret()),
            ProcessRelay::shared(), NotificationCenter::shared(), MainExecutor::get(),
            Runtime::shared().workerExecutor() });
    }();
    return store;
}

AccountStore::AccountStore(Environment environment)
    : environment_(std::move(environment))
    , keyring_(makeSerialExecutor(environment_.worker))
{
    if (const auto stored = environment_.standard ? environment_.standard->string(lastLoginMethodKey) : std::nullopt)
        lastLoginMethod_ = fromRawValue<LoginMethod>(*stored);
    if (environment_.server) {
        client_ = std::make_shared<const AccountClient>(*environment_.server, environment_.http);
        keychain_.emplace(*environment_.server, environment_.secrets, environment_.shared, environment_.baseIdentifier);
    }
}

void AccountStore::start()
{
    if (!keychain_) {
        // Without a server there is nothing to restore: the account views show signed out.
        setLoaded();
        return;
    }
    if (flowClockObserver_.isActive())
        return;
    flowClockObserver_ = environment_.center->addObserver(
        flowClockDidChange, environment_.executor, [weak = weak_from_this()](const Notification&) {
            if (const auto self = weak.lock())
                self->refresh();
        });
    restoring_ = Task<void>::spawn(environment_.executor, [self = shared_from_this()](CancellationToken) {
        return self->restore();
    });
}

boost::asio::awaitable<void> AccountStore::restore()
{
    auto reading = runBlocking(keyring_, [keychain = *keychain_]() -> std::optional<Account> {
        auto session = keychain.readSession();
        if (!session)
            return std::nullopt;
        return Account { std::move(*session), loadOrCreateSyncKey(keychain) };
    });
    std::optional<Account> restored = co_await std::move(reading);
    const bool signedIn = restored.has_value();
    setAccount(std::move(restored));
    if (signedIn)
        post(ProcessRelay::Command::sessionLoaded);
    refresh();
    setLoaded();
    co_await validateSession();
}

boost::asio::awaitable<void> AccountStore::validateSession()
{
    if (!client_ || !account_)
        co_return;
    const std::string token = account_->session.token;
    std::optional<std::string> email;
    try {
        auto asking = client_->sessionEmail(token);
        email = co_await std::move(asking);
    } catch (const std::exception& error) {
        // Offline or a server fault: the session may well be valid, so it stays.
        accountLog().info(std::string("The session could not be checked: ") + error.what());
        co_return;
    }
    if (!email)
        expireSession(token);
}

boost::asio::awaitable<void> AccountStore::signIn(std::string email, std::string password, CancellationToken cancel)
{
    const auto self = shared_from_this();
    auto answer = configuredClient().signIn(std::move(email), std::move(password), cancel);
    co_await applyAnswer(std::move(answer), LoginMethod::password, std::move(cancel));
}

boost::asio::awaitable<void> AccountStore::verifyEmail(std::string email, std::string code, CancellationToken cancel)
{
    const auto self = shared_from_this();
    auto answer = configuredClient().verifyEmail(std::move(email), std::move(code), cancel);
    co_await applyAnswer(std::move(answer), LoginMethod::password, std::move(cancel));
}

boost::asio::awaitable<void> AccountStore::continueWithGoogle(CancellationToken cancel)
{
    const auto self = shared_from_this();
    if (!client_ || !environment_.googleClientID)
        throw failure(SocialProvider::google);
    auto signingIn = environment_.webSignIn->signInWithGoogle(*environment_.googleClientID, std::nullopt, cancel);
    WebSignIn::Result identity = co_await std::move(signingIn);
    auto answer = client_->signInSocial(SocialProvider::google, std::move(identity.idToken), std::move(identity.nonce), cancel);
    co_await applyAnswer(std::move(answer), LoginMethod::google, std::move(cancel));
}

boost::asio::awaitable<void> AccountStore::continueWithApple(CancellationToken cancel)
{
    const auto self = shared_from_this();
    if (!client_ || !environment_.appleSignIn)
        throw failure(SocialProvider::apple);
    auto signingIn = environment_.webSignIn->signInWithApple(*environment_.appleSignIn, cancel);
    WebSignIn::Result identity = co_await std::move(signingIn);
    auto answer = client_->signInSocial(SocialProvider::apple, std::move(identity.idToken), std::move(identity.nonce), cancel);
    co_await applyAnswer(std::move(answer), LoginMethod::apple, std::move(cancel));
}

const AccountClient& AccountStore::configuredClient() const
{
    if (!client_)
        throw AccountFailure(AccountFailure::Code::notConfigured);
    return *client_;
}

boost::asio::awaitable<void> AccountStore::applyAnswer(
    boost::asio::awaitable<AccountSession> answer, LoginMethod method, CancellationToken cancel)
{
    AccountSession session = co_await std::move(answer);
    co_await applySession(std::move(session), method, std::move(cancel));
}

boost::asio::awaitable<void> AccountStore::applySession(AccountSession session, LoginMethod method, CancellationToken cancel)
{
    const auto self = shared_from_this();
    cancel.throwIfCancelled();
    if (account_ || isApplyingSession_)
        co_return; // another sign-in came first
    storeSyncOn(false);
    std::optional<Bytes> dataKey;
    if (keychain_) {
        isApplyingSession_ = true;
        // Every sign-in starts with a fresh sync key.
        auto writing = runBlocking(keyring_, [keychain = *keychain_, encoded = session.encoded()]() -> std::optional<Bytes> {
            keychain.write(byteView(encoded), keychain.sessionItem());
            Bytes key = SyncCipher::generateKey();
            if (!keychain.write(key, keychain.syncKeyItem()))
                return std::nullopt;
            return key;
        });
        try {
            dataKey = co_await std::move(writing);
        } catch (...) {
            isApplyingSession_ = false;
            throw;
        }
        isApplyingSession_ = false;
    }
    setAccount(Account { std::move(session), std::move(dataKey) });
    rememberLoginMethod(method);
    refresh();
    post(ProcessRelay::Command::sessionLoaded);
}

void AccountStore::refresh()
{
    const bool on = storedSyncOn();
    if (on == isSyncOn_)
        return;
    isSyncOn_ = on;
    listeners_.notify(Field::isSyncOn);
}

bool AccountStore::isCurrentSession(std::string_view token) const
{
    return account_ && account_->session.token == token;
}

void AccountStore::rememberLoginMethod(LoginMethod method)
{
    setLastLoginMethod(method);
    if (!environment_.standard)
        return;
    try {
        environment_.standard->set(lastLoginMethodKey, SettingsValue(std::string(rawValue(method))));
    } catch (const SettingsError& error) {
        accountLog().error(std::string("The last login method cannot be stored: ") + error.what());
    }
}

void AccountStore::clearLocalSession()
{
    setAccount(std::nullopt);
    if (isIphoneConnected_)
        setIphoneConnected(std::nullopt);
    storeSyncOn(false);
    refresh();
    if (!keychain_) {
        post(ProcessRelay::Command::accountChanged);
        return;
    }
    // The helper reads the keyring when it hears of the change: it is told once the items are gone.
    auto forget = [self = shared_from_this(), keychain = *keychain_] {
        keychain.remove(keychain.sessionItem());
        keychain.remove(keychain.syncKeyItem());
        boost::asio::post(self->environment_.executor, [self] { self->post(ProcessRelay::Command::accountChanged); });
    };
    boost::asio::post(keyring_, std::move(forget));
}

void AccountStore::setSyncOn(bool on)
{
    if (!account_ || on == storedSyncOn())
        return;
    storeSyncOn(on);
    refresh();
    post(ProcessRelay::Command::accountChanged);
}

void AccountStore::expireSession(std::string_view token)
{
    if (isCurrentSession(token))
        clearLocalSession();
}

std::optional<Bytes> AccountStore::loadOrCreateSyncKey(const AccountKeychain& keychain)
{
    try {
        if (auto key = keychain.readSyncKey())
            return key;
    } catch (const AccountKeychain::Unreadable&) {
        return std::nullopt; // a key that exists but cannot be read is never replaced
    }
    Bytes key = SyncCipher::generateKey();
    if (!keychain.write(key, keychain.syncKeyItem()))
        return std::nullopt;
    return key;
}

boost::asio::awaitable<Bytes> AccountStore::ensureDataKey(Account account)
{
    const auto self = shared_from_this();
    if (account.dataKey)
        co_return *account.dataKey;
    if (!keychain_)
        throw AccountFailure(AccountFailure::Code::server);
    auto loading = runBlocking(keyring_, [keychain = *keychain_] { return loadOrCreateSyncKey(keychain); });
    std::optional<Bytes> key = co_await std::move(loading);
    if (!key)
        throw AccountFailure(AccountFailure::Code::server);
    if (isCurrentSession(account.session.token)) {
        Account updated = *account_;
        updated.dataKey = key;
        setAccount(std::move(updated));
    }
    post(ProcessRelay::Command::accountChanged);
    co_return *key;
}

boost::asio::awaitable<PairingCode> AccountStore::createPairing(CancellationToken cancel)
{
    const auto self = shared_from_this();
    const Account account = signedInAccount();
    auto ensuring = ensureDataKey(account);
    const Bytes key = co_await std::move(ensuring);
    auto creating = PairingCode::create(*client_, key, account.session.token, std::move(cancel));
    co_return co_await expiringOnRefusal(account.session.token, std::move(creating));
}

boost::asio::awaitable<PairingStatus> AccountStore::pairingStatus(std::string id, CancellationToken cancel)
{
    const auto self = shared_from_this();
    const std::string token = signedInAccount().session.token;
    auto asking = client_->pairingStatus(std::move(id), token, std::move(cancel));
    co_return co_await expiringOnRefusal(token, std::move(asking));
}

AccountStore::Account AccountStore::signedInAccount() const
{
    if (!client_ || !account_)
        throw AccountFailure(AccountFailure::Code::unauthorized);
    return *account_;
}

boost::asio::awaitable<void> AccountStore::refreshIphoneConnection()
{
    const auto self = shared_from_this();
    if (!client_ || !account_)
        co_return;
    const std::uint64_t request = ++iphoneConnectionRequest_;
    const Account account = *account_;
    const std::string& token = account.session.token;
    bool connected = false;
    try {
        auto ensuring = ensureDataKey(account);
        const Bytes key = co_await std::move(ensuring);
        auto asking = client_->hasPairedDevice(SyncCipher(key).keyID(), token);
        connected = co_await std::move(asking);
    } catch (const AccountFailure& failure) {
        if (failure.code() == AccountFailure::Code::unauthorized)
            expireSession(token);
        co_return;
    } catch (const std::exception& error) {
        accountLog().info(std::string("The phone connection could not be checked: ") + error.what());
        co_return;
    }
    if (isCurrentSession(token) && request == iphoneConnectionRequest_)
        setIphoneConnected(connected);
}

std::string AccountStore::syncSwitchKey() const
{
    return AppIdentity::syncKey(*environment_.server); // as AppChannel::isSyncOn and the helper read it
}

bool AccountStore::storedSyncOn() const
{
    if (!environment_.server || !environment_.shared)
        return true;
    const auto stored = environment_.shared->object(syncSwitchKey());
    return !stored || !stored->is<bool>() || *stored->getIf<bool>();
}

void AccountStore::storeSyncOn(bool on)
{
    if (!environment_.server || !environment_.shared)
        return;
    try {
        environment_.shared->set(syncSwitchKey(), SettingsValue(on));
    } catch (const SettingsError& error) {
        accountLog().error(std::string("The sync switch cannot be stored: ") + error.what());
    }
}

void AccountStore::setAccount(std::optional<Account> account)
{
    account_ = std::move(account);
    listeners_.notify(Field::account);
}

void AccountStore::setLoaded()
{
    if (isLoaded_)
        return;
    isLoaded_ = true;
    listeners_.notify(Field::isLoaded);
}

void AccountStore::setIphoneConnected(std::optional<bool> connected)
{
    if (connected == isIphoneConnected_)
        return;
    isIphoneConnected_ = connected;
    listeners_.notify(Field::isIphoneConnected);
}

void AccountStore::setLastLoginMethod(std::optional<LoginMethod> method)
{
    if (method == lastLoginMethod_)
        return;
    lastLoginMethod_ = method;
    listeners_.notify(Field::lastLoginMethod);
}

void AccountStore::post(ProcessRelay::Command command)
{
    if (environment_.relay)
        environment_.relay->postSoon(command);
}

} // namespace quorvel

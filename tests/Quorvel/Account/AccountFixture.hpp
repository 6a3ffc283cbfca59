#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/thread_pool.hpp>
#include <gtest/gtest.h>

#include "AppSupport/AccountKeychain.hpp"
#include "AppSupport/Relay/ProcessRelay.hpp"
#include "Foundation/VirtualClock.hpp"
#include "Platform/DBus/DBusRelayBus.hpp"
#include "Platform/Secrets/SecretServiceStore.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "Quorvel/Account/AccountStore.hpp"
#include "tests/support/Coroutines.hpp"
#include "tests/support/FakeAccountServer.hpp"
#include "tests/support/KeepingLauncher.hpp"
#include "tests/support/SecretServiceSession.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace quorvel::test {

// The real keyring, but one that can be told to refuse handing out the sync key while the
// session stays readable (a keyring that fails on one item only), and that notes the threads it
// is called from.
class KeyRefusingSecretStore : public SecretStore {
public:
    void save(const ItemKey& key, std::string_view secret, const Attributes& attributes, std::string_view label) override
    {
        noteCaller();
        keyring_.save(key, secret, attributes, label);
    }
    std::optional<Item> read(const ItemKey& key) override
    {
        noteCaller();
        if (refusesKey && key.service.ends_with(AccountKeychain::syncKeyServiceSuffix))
            throw SecretStoreError("The keyring refused the item");
        return keyring_.read(key);
    }
    bool updateAttributes(const ItemKey& key, const Attributes& attributes) override
    {
        noteCaller();
        return keyring_.updateAttributes(key, attributes);
    }
    bool remove(const ItemKey& key) override
    {
        noteCaller();
        return keyring_.remove(key);
    }

    std::set<std::thread::id> callers() const
    {
        std::lock_guard lock(mutex_);
        return callers_;
    }

    std::atomic<bool> refusesKey = false;

private:
    void noteCaller()
    {
        std::lock_guard lock(mutex_);
        callers_.insert(std::this_thread::get_id());
    }

    SecretServiceStore keyring_;
    mutable std::mutex mutex_;
    std::set<std::thread::id> callers_;
};

// The app's account store against the fake account server, gnome-keyring on a private bus,
// settings files in a temporary folder and a relay on that bus, whose messages a second
// connection (the helper's side) hears. The main executor is `context`, run by the test.
class AccountFixture : public testing::Test {
protected:
    AccountFixture();
    ~AccountFixture() override;

    Url serverURL() const { return *Url::parse(server.baseURL()); }
    AccountStore::Environment environment(std::optional<Url> server);
    std::shared_ptr<AccountStore> makeStore(std::optional<Url> server);
    std::shared_ptr<AccountStore> makeStore() { return makeStore(serverURL()); }
    // A store restored at launch, its session check done.
    std::shared_ptr<AccountStore> startedStore();
    // The keychain of the fixture's server as the app sees it.
    AccountKeychain keychain() const;
    // Writes a session of a new account into the keyring, with a key of `keyLength` bytes when given.
    AccountSession storeSignedIn(std::optional<std::size_t> keyLength = 32);
    std::optional<Bytes> storedKey() const;
    std::optional<SettingsValue> storedSyncSwitch() const;

    // Runs the coroutine on the main executor until it ends.
    template <class T> T run(boost::asio::awaitable<T> coroutine)
    {
        return runUntilDone(context, std::move(coroutine), std::chrono::seconds(60));
    }
    // The failure an operation ends with; none when it succeeded.
    std::optional<AccountFailure::Code> failureOf(boost::asio::awaitable<void> operation)
    {
        try {
            run(std::move(operation));
        } catch (const AccountFailure& failure) {
            return failure.code();
        }
        return std::nullopt;
    }
    // Runs the main executor until the condition holds; false when it did not in time.
    bool runUntil(const std::function<bool()>& condition);
    // What the helper's side has heard so far, without letting the relay's wait pass.
    std::vector<std::string> heardNow();
    // Lets the relay's wait pass and returns everything heard since the last call.
    std::vector<std::string> heardAfterTheWait();
    // Lets the relay's waits pass until `count` messages have been heard since the last call (or
    // the time is up), for what is sent once the keyring is done; returns them.
    std::vector<std::string> heardOnceSent(std::size_t count = 1);

    TemporaryDirectory folder;
    // The program's tests share one keyring; each starts without items for its server.
    SecretServiceSession& keyring = SecretServiceSession::shared();
    FakeAccountServer server { folder.path() };
    boost::asio::io_context context;
    // Where the stores call the keyring; the test ends once the calls asked for have.
    boost::asio::thread_pool keyringWorker { 1 };
    std::shared_ptr<NotificationCenter> center = NotificationCenter::make();
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::shared_ptr<UserDefaults> standard;
    std::shared_ptr<UserDefaults> shared;
    std::shared_ptr<KeyRefusingSecretStore> secrets = std::make_shared<KeyRefusingSecretStore>();
    std::shared_ptr<HttpClient> http;
    std::shared_ptr<KeepingLauncher> launcher = std::make_shared<KeepingLauncher>();
    std::shared_ptr<ProcessRelay> relay;
    std::optional<std::string> googleClientID = "1234-abc.apps.googleusercontent.com";
    std::optional<AppIdentity::AppleSignInSettings> appleSignIn;
    std::shared_ptr<WebSignIn> webSignIn;

private:
    void settle();

    std::unique_ptr<DBusRelayBus> hearing_;
    std::unique_ptr<RelayListener> listener_;
    std::vector<std::string> heard_;
    int accounts_ = 0;
};

} // namespace quorvel::test

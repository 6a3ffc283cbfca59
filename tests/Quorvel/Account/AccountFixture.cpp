#include "tests/Quorvel/Account/AccountFixture.hpp"

#include <unistd.h>

#include <algorithm>
#include <iterator>

#include "Platform/SignIn/BrowserAuthorization.hpp"
#include "Platform/SignIn/BrowserCallbacks.hpp"
#include "Platform/Http/CurlHttpClient.hpp"
#include "Platform/DBus/DBusConnection.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Desktop/WebBrowser.hpp"

namespace quorvel::test {

namespace {

constexpr const char* baseIdentifier = "co.brenlow.quorvel";

} // namespace

AccountFixture::AccountFixture()
{
    standard = std::make_shared<UserDefaults>(SettingsFolder::open(folder / "settings", center), baseIdentifier);
    shared = std::make_shared<UserDefaults>(
        SettingsFolder::open(folder / "settings", center), std::string(baseIdentifier) + ".helper");
    // An earlier test's server may have had the same address.
    const auto items = keychain();
    items.remove(items.sessionItem());
    items.remove(items.syncKeyItem());
    http = std::make_shared<CurlHttpClient>(
        CurlHttpClient::Options { .certificateAuthorities = server.certificateAuthorities() });
    webSignIn = std::make_shared<WebSignIn>(
        std::make_shared<BrowserAuthorization>(std::make_shared<WebBrowser>(launcher), std::make_shared<BrowserCallbacks>()),
        http, std::nullopt);
    const std::string channel = std::string(baseIdentifier) + ".relay./test-" + std::to_string(::getpid()) + "/Account";
    relay = ProcessRelay::make(channel,
        { std::make_shared<DBusRelayBus>(DBusConnection::open(DBusConnection::Bus::session, context.get_executor()),
              [](const RelayPeer&) { return true; }),
            center, clock, context.get_executor(), ::getpid() });
    hearing_ = std::make_unique<DBusRelayBus>(
        DBusConnection::open(DBusConnection::Bus::session, context.get_executor()), [](const RelayPeer&) { return true; });
    listener_ = hearing_->listen(channel, context.get_executor(),
        [this](RelayBus::Fields fields) { heard_.push_back(fields.at("command")); });
    runUntilDone(context, hearing_->flush());
    runUntilDone(context, relay->flush());
}

AccountFixture::~AccountFixture()
{
    // Keyring calls still running answer on the main executor, which ends with the test.
    keyringWorker.join();
    // Posts still waiting hold the relay: let them go out.
    heardAfterTheWait();
    launcher->waitForAll();
}

AccountStore::Environment AccountFixture::environment(std::optional<Url> server)
{
    return { std::move(server), googleClientID, appleSignIn, http, secrets, standard, shared, baseIdentifier, webSignIn,
        relay, center, context.get_executor(), keyringWorker.get_executor() };
}

std::shared_ptr<AccountStore> AccountFixture::makeStore(std::optional<Url> server)
{
    return AccountStore::make(environment(std::move(server)));
}

std::shared_ptr<AccountStore> AccountFixture::startedStore()
{
    auto store = makeStore();
    store->start();
    run(store->restoring()->result());
    return store;
}

AccountKeychain AccountFixture::keychain() const
{
    return AccountKeychain(serverURL(), std::make_shared<SecretServiceStore>(), shared, baseIdentifier);
}

AccountSession AccountFixture::storeSignedIn(std::optional<std::size_t> keyLength)
{
    const std::string email = "user" + std::to_string(++accounts_) + "@example.com";
    server.addAccount(email, "password1");
    AccountSession session { server.issueToken(email), email };
    const auto items = keychain();
    EXPECT_TRUE(items.write(byteView(session.encoded()), items.sessionItem()));
    if (keyLength) {
        EXPECT_TRUE(items.write(Bytes(*keyLength, 0x5A), items.syncKeyItem()));
    }
    return session;
}

std::optional<Bytes> AccountFixture::storedKey() const
{
    const auto items = keychain();
    const auto read = items.read(items.syncKeyItem());
    if (read.status != AccountKeychain::ItemRead::Status::found)
        return std::nullopt;
    return bytesOf(read.bytes);
}

std::optional<SettingsValue> AccountFixture::storedSyncSwitch() const
{
    return shared->object("syncOn." + serverURL().text());
}

bool AccountFixture::runUntil(const std::function<bool()>& condition)
{
    return test::runUntil(context, condition, std::chrono::seconds(60));
}

void AccountFixture::settle()
{
    runReady(context);
    runUntilDone(context, relay->flush());
    runUntilDone(context, hearing_->flush());
    runReady(context);
}

std::vector<std::string> AccountFixture::heardNow()
{
    settle();
    return heard_;
}

std::vector<std::string> AccountFixture::heardAfterTheWait()
{
    settle();
    clock->advance(ProcessRelay::delay);
    settle();
    runUntilDone(context, hearing_->flush());
    runReady(context);
    return std::exchange(heard_, {});
}

std::vector<std::string> AccountFixture::heardOnceSent(std::size_t count)
{
    std::vector<std::string> heard;
    runUntil([&] {
        std::ranges::move(heardAfterTheWait(), std::back_inserter(heard));
        return heard.size() >= count;
    });
    return heard;
}

} // namespace quorvel::test

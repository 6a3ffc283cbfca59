// The registrar's shared state: the sync switch, the account generation and its guard, the
// keyring read and the connection of a run.

#include <gmock/gmock.h>

#include <thread>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "AppSupport/AppChannel.hpp"
#include "tests/QuorvelHelper/Sync/RegistrarFixture.hpp"

namespace quorvel {
namespace {

using ReadKind = AccountKeychain::HelperRead::Kind;
using Response = test::FakeAccountServer::Response;

class ContextRegistrarTest : public test::RegistrarTest {
};

TEST_F(ContextRegistrarTest, TheSyncSwitchOfItsServerAndTheAccountGeneration)
{
    EXPECT_TRUE(registrar->isConfigured());
    EXPECT_EQ(registrar->log().subsystem(), "co.brenlow.quorvel");
    EXPECT_EQ(registrar->log().category(), "contexts");
    EXPECT_EQ(registrar->currentSync(), Registration::Sync::on) << "on while nothing is stored";
    EXPECT_EQ(registrar->accountGeneration(), 0u);

    shared()->set("syncOn.https://elsewhere.example.com", SettingsValue(false));
    EXPECT_EQ(registrar->currentSync(), Registration::Sync::on);
    shared()->set("syncOn." + server.baseURL(), SettingsValue(false));
    EXPECT_EQ(registrar->currentSync(), Registration::Sync::off);
    EXPECT_EQ(registrar->observedSync(), Registration::Sync::on) << "seen only at an account change";

    registrar->noteAccountChange();
    EXPECT_EQ(registrar->observedSync(), Registration::Sync::off);
    EXPECT_EQ(registrar->accountGeneration(), 1u);
    registrar->noteAccountChange();
    EXPECT_EQ(registrar->accountGeneration(), 2u);

    const auto unconfigured = ContextRegistrar::make({ .clock = clock });
    EXPECT_FALSE(unconfigured->isConfigured());
    EXPECT_EQ(unconfigured->currentSync(), Registration::Sync::on);
}

TEST_F(ContextRegistrarTest, AContextLeftBehindIsRememberedOnce)
{
    registrar->noteCurrentContext(5, at(-30));
    EXPECT_EQ(registrar->currentLastActivity(), at(-30));
    registrar->noteCurrentContext(5, at(0));
    EXPECT_TRUE(registrar->leftContextIDs().empty());
    registrar->noteCurrentContext(7, at(0));
    EXPECT_EQ(registrar->leftContextIDs(), std::set<std::int64_t> { 5 });
    registrar->noteCurrentContext(std::nullopt, std::nullopt);
    EXPECT_EQ(registrar->leftContextIDs(), (std::set<std::int64_t> { 5, 7 }));
    EXPECT_EQ(registrar->currentID(), std::nullopt);
}

// A keyring that notes the threads it is asked on.
class ThreadNotingSecretStore : public test::MemorySecretStore {
public:
    std::optional<Item> read(const ItemKey& key) override
    {
        readers.push_back(std::this_thread::get_id());
        return MemorySecretStore::read(key);
    }
    std::vector<std::thread::id> readers;
};

TEST_F(ContextRegistrarTest, TheKeyringIsReadOffTheMainExecutorAndFormsTheConnection)
{
    const auto keyring = std::make_shared<ThreadNotingSecretStore>();
    const auto helper = ContextRegistrar::make({ .server = Url::parse(server.baseURL()),
        .store = store,
        .http = std::make_shared<CurlHttpClient>(CurlHttpClient::Options { server.certificateAuthorities(), {} }),
        .secrets = keyring,
        .baseIdentifier = "co.brenlow.quorvel",
        .clock = clock });
    const AccountKeychain app(*Url::parse(server.baseURL()), keyring, shared(), "co.brenlow.quorvel");
    ASSERT_TRUE(app.write(byteView(AccountSession { token, "me@example.com" }.encoded()), app.sessionItem()));
    ASSERT_TRUE(app.write(Bytes(32, 0x5A), app.syncKeyItem()));

    auto read = run(helper->readKeychain());
    ASSERT_EQ(read.kind, ReadKind::signedIn);
    EXPECT_EQ(keyring->readers.size(), 2u);
    for (const auto reader : keyring->readers)
        EXPECT_NE(reader, std::this_thread::get_id());

    helper->noteAccountChange();
    const auto connection = helper->connect(std::move(*read.credentials), helper->accountGeneration());
    EXPECT_EQ(connection.client.baseURL().text(), server.baseURL());
    EXPECT_EQ(connection.token, token);
    EXPECT_EQ(connection.cipher, cipher);
    EXPECT_EQ(connection.generation, 1u);
    EXPECT_NO_THROW(helper->checkGeneration(connection));
    run(helper->sendHeartbeat(connection, *store));
    EXPECT_EQ(server.requests().back().header("Authorization"), "Bearer " + token);

    keyring->failing = true;
    EXPECT_EQ(run(helper->readKeychain()).kind, ReadKind::unreadable);
}

TEST_F(ContextRegistrarTest, NoRequestOfAConnectionFollowsAnAccountChange)
{
    // A judgment boundary the server has not heard of: an unguarded step would delete.
    db->execute("INSERT INTO activities (id, batch_id, start_at, end_at, app, text, clues, prompt_version)"
                " VALUES (1, 1, 1700000000, 1700000600, 'app', 'text', '', 1);"
                "INSERT INTO quick_judgments (id, judged_at) VALUES (1, 1700000300);");
    server.script("PUT", "v1/heartbeat", Response { .status = 200, .delay = std::chrono::milliseconds(1000) });
    const auto connection = connect();

    // The account changes while the server holds the heartbeat.
    auto changeWhileHeld = [&]() -> boost::asio::awaitable<void> {
        boost::asio::steady_timer timer(main);
        while (server.requests().empty()) {
            timer.expires_after(std::chrono::milliseconds(5));
            co_await timer.async_wait(boost::asio::use_awaitable);
        }
        registrar->noteAccountChange();
    };
    boost::asio::co_spawn(main, changeWhileHeld(), boost::asio::detached);
    auto steps = [&]() -> boost::asio::awaitable<void> {
        co_await registrar->sendHeartbeat(connection, *store);
        co_await registrar->syncJudgmentBoundary(connection, *store);
    };
    EXPECT_THROW(run(steps()), ContextRegistrar::AccountChanged);
    EXPECT_THROW(run(registrar->sendHeartbeat(connection, *store)), ContextRegistrar::AccountChanged);

    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests().front().target, "/v1/heartbeat");
    EXPECT_EQ(store->registeredJudgmentBoundary(), std::nullopt);
}

} // namespace
} // namespace quorvel

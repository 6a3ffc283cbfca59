// The account store's sync switch, sync key, refused sessions and phone connection checks, against
// the fake account server, a real keyring and a relay that the helper's side hears.
#include <gmock/gmock.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>

#include "ContextCore/Sync/PairingSecret.hpp"
#include "ContextCore/Sync/SyncCipher.hpp"
#include "tests/Quorvel/Account/AccountFixture.hpp"

namespace quorvel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Response = test::FakeAccountServer::Response;

class AccountSyncTest : public test::AccountFixture {
};

TEST_F(AccountSyncTest, TheSwitchIsStoredAndAnnouncedOnlyWhenItChangesWhileSignedIn)
{
    const auto signedOut = startedStore();
    signedOut->setSyncOn(false);
    EXPECT_EQ(storedSyncSwitch(), std::nullopt);

    storeSignedIn();
    const auto store = startedStore();
    heardAfterTheWait();
    store->setSyncOn(true);
    EXPECT_EQ(storedSyncSwitch(), std::nullopt) << "a switch never stored is on";
    EXPECT_THAT(heardAfterTheWait(), IsEmpty());

    std::vector<AccountStore::Field> told;
    store->onChange().add([&](AccountStore::Field field) { told.push_back(field); });
    store->setSyncOn(false);
    store->setSyncOn(false);
    EXPECT_EQ(storedSyncSwitch(), SettingsValue(false));
    EXPECT_FALSE(store->isSyncOn());
    EXPECT_THAT(told, ElementsAre(AccountStore::Field::isSyncOn));
    EXPECT_THAT(heardAfterTheWait(), ElementsAre("accountChanged"));
}

TEST_F(AccountSyncTest, AStaleExpiryLeavesTheNewSession)
{
    const AccountSession old = storeSignedIn();
    const auto store = startedStore();
    store->clearLocalSession();
    server.addAccount("new@example.com", "password1");
    run(store->signIn("new@example.com", "password1"));
    heardAfterTheWait();

    store->expireSession(old.token);
    ASSERT_TRUE(store->account());
    EXPECT_EQ(store->account()->session.email, "new@example.com");
    EXPECT_TRUE(keychain().readSession());
    EXPECT_THAT(heardAfterTheWait(), IsEmpty());
}

TEST_F(AccountSyncTest, AMissingKeyIsLoadedFromTheKeyringWhenItCanBeRead)
{
    storeSignedIn();
    secrets->refusesKey = true;
    const auto store = startedStore();
    ASSERT_FALSE(store->account()->dataKey);
    heardAfterTheWait();
    EXPECT_THROW(run(store->ensureDataKey(*store->account())), AccountFailure);
    EXPECT_THAT(heardAfterTheWait(), IsEmpty());

    secrets->refusesKey = false;
    EXPECT_EQ(run(store->ensureDataKey(*store->account())), Bytes(32, 0x5A));
    EXPECT_EQ(store->account()->dataKey, Bytes(32, 0x5A));
    EXPECT_THAT(heardAfterTheWait(), ElementsAre("accountChanged"));
}

TEST_F(AccountSyncTest, APhoneIsConnectedOnceItRedeemedAPairingOfTheAccountsKey)
{
    storeSignedIn();
    const auto store = startedStore();
    run(store->refreshIphoneConnection());
    EXPECT_EQ(store->isIphoneConnected(), false);
    const auto requests = server.requests();
    ASSERT_FALSE(requests.empty());
    ASSERT_TRUE(store->account() && store->account()->dataKey);
    EXPECT_EQ(requests.back().target, "/v1/paired-devices?keyId=" + SyncCipher(*store->account()->dataKey).keyID());
}

TEST_F(AccountSyncTest, OnlyTheNewestConnectionCheckOfTheCurrentSessionSetsTheValue)
{
    storeSignedIn();
    const auto store = startedStore();
    // The older check is answered last.
    server.script("GET", "v1/paired-devices", [] {
        auto answer = Response::json(200, R"({"connected": true})");
        answer.delay = std::chrono::milliseconds(500);
        return answer;
    }());
    server.script("GET", "v1/paired-devices", Response::json(200, R"({"connected": false})"));
    const std::size_t before = server.requests().size();
    auto older = boost::asio::co_spawn(context, store->refreshIphoneConnection(), boost::asio::use_future);
    ASSERT_TRUE(runUntil([&] { return server.requests().size() == before + 1; }));
    auto newer = boost::asio::co_spawn(context, store->refreshIphoneConnection(), boost::asio::use_future);
    ASSERT_TRUE(runUntil([&] {
        return older.wait_for(std::chrono::seconds(0)) == std::future_status::ready
            && newer.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }));
    EXPECT_EQ(store->isIphoneConnected(), false);

    // An answer that arrives after sign-out is dropped.
    server.script("GET", "v1/paired-devices", [] {
        auto answer = Response::json(200, R"({"connected": true})");
        answer.delay = std::chrono::milliseconds(300);
        return answer;
    }());
    auto late = boost::asio::co_spawn(context, store->refreshIphoneConnection(), boost::asio::use_future);
    ASSERT_TRUE(runUntil([&] { return server.requests().size() == before + 3; }));
    store->clearLocalSession();
    ASSERT_TRUE(runUntil([&] { return late.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_EQ(store->isIphoneConnected(), std::nullopt);
}

TEST_F(AccountSyncTest, PairingWrapsTheAccountsKeyForTheSecretOnlyTheCodeCarries)
{
    storeSignedIn();
    secrets->refusesKey = true;
    const auto store = startedStore();
    ASSERT_FALSE(store->account()->dataKey);

    // A key item the keyring refuses is left alone, and there is no pairing.
    try {
        run(store->createPairing());
        FAIL() << "paired without a key";
    } catch (const AccountFailure& failure) {
        EXPECT_EQ(failure.code(), AccountFailure::Code::server);
    }
    EXPECT_TRUE(server.pairings().empty());
    secrets->refusesKey = false;
    EXPECT_EQ(storedKey(), Bytes(32, 0x5A));

    // Data of the wrong length is replaced by a new key, which the pairing carries.
    keychain().write(Bytes(31, 0x22), keychain().syncKeyItem());
    heardAfterTheWait();
    const PairingCode code = run(store->createPairing());
    ASSERT_TRUE(store->account()->dataKey);
    const Bytes key = *store->account()->dataKey;
    EXPECT_EQ(key.size(), 32u);
    EXPECT_EQ(storedKey(), key);
    EXPECT_THAT(heardAfterTheWait(), ElementsAre("accountChanged"));
    const auto pairings = server.pairings();
    ASSERT_EQ(pairings.size(), 1u);
    EXPECT_EQ(pairings[0].id, code.id);
    const auto secret = PairingSecret::fromQRString(code.qrString);
    EXPECT_EQ(pairings[0].lookupHash, secret.lookupHash());
    EXPECT_EQ(secret.unwrap(pairings[0].wrappedKey), key);
    EXPECT_EQ(pairings[0].keyId, SyncCipher(key).keyID());
    EXPECT_EQ(run(store->pairingStatus(code.id)), PairingStatus::waiting);
    server.expirePairing(code.id);
    EXPECT_EQ(run(store->pairingStatus(code.id)), PairingStatus::expired);
}

TEST_F(AccountSyncTest, ARefusedTokenEndsTheSessionForStatusAndConnectionChecks)
{
    const AccountSession session = storeSignedIn();
    const auto store = startedStore();
    heardAfterTheWait();
    server.revokeToken(session.token);
    try {
        run(store->pairingStatus("p1"));
        FAIL() << "the status of a refused session";
    } catch (const AccountFailure& failure) {
        EXPECT_EQ(failure.code(), AccountFailure::Code::unauthorized);
    }
    EXPECT_FALSE(store->account());
    // The keyring is left off the main executor; the helper hears of it once both items are gone.
    EXPECT_THAT(heardOnceSent(), ElementsAre("accountChanged"));
    EXPECT_FALSE(keychain().readSession());

    storeSignedIn();
    const auto again = startedStore();
    server.revokeToken(again->account()->session.token);
    run(again->refreshIphoneConnection());
    EXPECT_FALSE(again->account());
    EXPECT_EQ(again->isIphoneConnected(), std::nullopt);
}

} // namespace
} // namespace quorvel

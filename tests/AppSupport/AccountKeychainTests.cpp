// The account's keyring items as the app writes them and the helper reads them, in a real
// keyring (gnome-keyring on a private bus) or with no keyring on the bus at all.

#include <gtest/gtest.h>

#include <filesystem>

#include "AppSupport/AccountKeychain.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Platform/Secrets/SecretServiceStore.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "tests/support/ChildProcess.hpp"
#include "tests/support/FileProbes.hpp"
#include "tests/support/ScopedEnvironment.hpp"
#include "tests/support/SecretServiceSession.hpp"
#include "tests/support/Subprocess.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace quorvel {
namespace {

using ReadKind = AccountKeychain::HelperRead::Kind;
using Status = AccountKeychain::ItemRead::Status;
using test::SecretServiceSession;

constexpr const char* serverA = "https://sync.example.com";
constexpr const char* serverB = "https://sync.example.com/other";

Bytes keyBytes(std::uint8_t first, std::size_t length = 32)
{
    Bytes key(length);
    for (std::size_t index = 0; index < length; ++index)
        key[index] = static_cast<std::uint8_t>(first + index * 7); // holds a 0 byte for some `first`
    return key;
}

class AccountKeychainTest : public testing::Test {
protected:
    explicit AccountKeychainTest(SecretServiceSession::Keyring keyring = SecretServiceSession::Keyring::running)
        : session(keyring)
    {
    }

    // The settings, the keyring connection and the keychain of the process that asks first; a
    // forked process makes its own.
    AccountKeychain keychain(const char* server = serverA)
    {
        if (!shared)
            shared = std::make_shared<UserDefaults>(
                SettingsFolder::open(folder / "settings", center), "co.brenlow.quorvel.helper");
        return AccountKeychain(*Url::parse(server), secrets, shared, "co.brenlow.quorvel");
    }

    void signIn(const AccountKeychain& app, const Bytes& key)
    {
        ASSERT_TRUE(app.write(byteView(AccountSession { "token-1", "me@example.com" }.encoded()), app.sessionItem()));
        ASSERT_TRUE(app.write(key, app.syncKeyItem()));
    }

    test::TemporaryDirectory folder;
    test::ScopedEnvironment home { { { "HOME", folder.path().string() },
        { "XDG_DATA_HOME", (folder / "data").string() }, { "XDG_CONFIG_HOME", (folder / "config").string() },
        { "XDG_CACHE_HOME", (folder / "cache").string() } } };
    SecretServiceSession session;
    std::shared_ptr<NotificationCenter> center = NotificationCenter::make();
    std::shared_ptr<SecretStore> secrets = std::make_shared<SecretServiceStore>();
    std::shared_ptr<UserDefaults> shared;
};

class AccountKeychainWithoutKeyringTest : public AccountKeychainTest {
protected:
    AccountKeychainWithoutKeyringTest() : AccountKeychainTest(SecretServiceSession::Keyring::absent) {}
};

TEST_F(AccountKeychainTest, ItemsTheAppStoresInOneProcessAreReadByTheHelperInAnother)
{
    const Bytes key = keyBytes(0xF9); // its fourth byte is 0
    // The app forks first: neither the settings' folder watcher nor the keyring connection of
    // this process may exist in the child.
    test::ChildProcess app([&] {
        const auto writer = keychain();
        signIn(writer, key);
        return !testing::Test::HasFailure();
    });
    ASSERT_TRUE(app.succeeded());

    const auto helper = keychain();
    EXPECT_EQ(shared->object("accountSessionSharedWithHelper." + std::string(serverA)), SettingsValue(true));
    EXPECT_EQ(shared->object("syncKeySharedWithHelper." + std::string(serverA)), SettingsValue(true));
    const auto found = helper.helperRead();
    ASSERT_EQ(found.kind, ReadKind::signedIn);
    EXPECT_EQ(found.credentials->token, "token-1");
    EXPECT_EQ(found.credentials->cipher, SyncCipher(key));

    const auto lookup = session.secretTool(
        { "lookup", "service", "co.brenlow.quorvel.account-session", "account", serverA });
    EXPECT_EQ(lookup.output, AccountSession({ "token-1", "me@example.com" }).encoded());
}

TEST_F(AccountKeychainTest, WhatTheHelperMakesOfEachStateOfTheItems)
{
    const auto app = keychain();
    const auto item = [&](const AccountKeychain::Item& of) { return of.query(); };
    struct Case {
        const char* name;
        std::function<void()> arrange;
        ReadKind expected;
    };
    const std::string sessionJson = AccountSession { "token-1", "me@example.com" }.encoded();
    const Case cases[] = {
        { "no items and no flags", [] {}, ReadKind::signedOut },
        { "items without flags",
            [&] {
                secrets->save(item(app.sessionItem()), sessionJson, {}, "s");
                secrets->save(item(app.syncKeyItem()), textOf(keyBytes(1)), {}, "k");
            },
            ReadKind::signedOut },
        { "both stored", [&] { signIn(app, keyBytes(1)); }, ReadKind::signedIn },
        { "the session deleted behind its flag", [&] { secrets->remove(item(app.sessionItem())); }, ReadKind::signedOut },
        { "a session that is not JSON",
            [&] { ASSERT_TRUE(app.write(byteView("not json"), app.sessionItem())); }, ReadKind::signedOut },
        { "a session beyond the size limit",
            [&] {
                const std::string padded = R"({"token":"t","email":"e","pad":")"
                    + std::string(AccountKeychain::maximumSessionSize, 'x') + R"("})";
                ASSERT_TRUE(app.write(byteView(padded), app.sessionItem()));
            },
            ReadKind::signedOut },
        { "a key of 31 bytes",
            [&] {
                ASSERT_TRUE(app.write(byteView(sessionJson), app.sessionItem()));
                ASSERT_TRUE(app.write(keyBytes(1, 31), app.syncKeyItem()));
            },
            ReadKind::waitingForKey },
        { "a key of 33 bytes", [&] { ASSERT_TRUE(app.write(keyBytes(1, 33), app.syncKeyItem())); },
            ReadKind::waitingForKey },
        { "a good key whose flag is false",
            [&] {
                ASSERT_TRUE(app.write(keyBytes(1), app.syncKeyItem()));
                shared->set(app.syncKeyItem().flagKey(), SettingsValue(false));
            },
            ReadKind::waitingForKey },
        { "a flag that is no Bool", [&] { shared->set(app.syncKeyItem().flagKey(), SettingsValue(1)); },
            ReadKind::waitingForKey },
        { "the key deleted with its flag", [&] { app.remove(app.syncKeyItem()); }, ReadKind::waitingForKey },
    };
    for (const auto& [name, arrange, expected] : cases) {
        arrange();
        EXPECT_EQ(keychain().helperRead().kind, expected) << name;
    }
}

TEST_F(AccountKeychainTest, TwoServerAddressesNeverShareItemsOrFlags)
{
    const auto a = keychain(serverA);
    const auto b = keychain(serverB);
    signIn(a, keyBytes(1));
    EXPECT_EQ(b.helperRead().kind, ReadKind::signedOut);
    EXPECT_EQ(b.readSession(), std::nullopt);
    EXPECT_EQ(b.readSyncKey(), std::nullopt);

    ASSERT_TRUE(b.write(byteView(AccountSession { "token-b", "b@example.com" }.encoded()), b.sessionItem()));
    ASSERT_TRUE(b.write(keyBytes(2), b.syncKeyItem()));
    EXPECT_EQ(a.helperRead().credentials->token, "token-1");
    EXPECT_EQ(b.helperRead().credentials->token, "token-b");
    EXPECT_EQ(a.readSyncKey(), keyBytes(1));
    EXPECT_EQ(b.readSyncKey(), keyBytes(2));

    a.remove(a.sessionItem());
    EXPECT_EQ(a.helperRead().kind, ReadKind::signedOut);
    EXPECT_EQ(b.helperRead().kind, ReadKind::signedIn);
}

TEST_F(AccountKeychainTest, TheAppReadsReplacesAndDeletes)
{
    const auto app = keychain();
    EXPECT_EQ(app.readSession(), std::nullopt);
    EXPECT_EQ(app.readSyncKey(), std::nullopt);

    const AccountSession account { "token-1", "me@example.com" };
    ASSERT_TRUE(app.write(byteView(account.encoded()), app.sessionItem()));
    EXPECT_EQ(app.readSession(), account);
    ASSERT_TRUE(app.write(byteView("{"), app.sessionItem()));
    EXPECT_EQ(app.readSession(), std::nullopt);

    // A key of the wrong length reads as none; a new key replaces it and the flag stays set.
    for (const std::size_t length : { 16u, 33u }) {
        ASSERT_TRUE(app.write(keyBytes(3, length), app.syncKeyItem()));
        EXPECT_EQ(app.readSyncKey(), std::nullopt) << length;
    }
    ASSERT_TRUE(app.write(keyBytes(4), app.syncKeyItem()));
    EXPECT_EQ(app.readSyncKey(), keyBytes(4));
    EXPECT_EQ(shared->object(app.syncKeyItem().flagKey()), SettingsValue(true));
    const auto listed = session.secretTool({ "search", "--all", "service", "co.brenlow.quorvel.sync-key" });
    std::size_t items = 0;
    for (auto at = listed.output.find("[/"); at != std::string::npos; at = listed.output.find("[/", at + 1))
        ++items;
    EXPECT_EQ(items, 1u) << "one item per address:\n" << listed.output;

    // Deleting takes the item and its flag; a new write brings both back.
    app.remove(app.syncKeyItem());
    EXPECT_EQ(app.read(app.syncKeyItem()).status, Status::absent);
    EXPECT_EQ(shared->object(app.syncKeyItem().flagKey()), std::nullopt);
    ASSERT_TRUE(app.write(keyBytes(5), app.syncKeyItem()));
    EXPECT_EQ(shared->object(app.syncKeyItem().flagKey()), SettingsValue(true));
}

TEST_F(AccountKeychainTest, ALockedCollectionIsUnreadableEvenWithAGoodKey)
{
    const auto app = keychain();
    signIn(app, keyBytes(1));
    ASSERT_EQ(app.helperRead().kind, ReadKind::signedIn);

    const int locked = test::Subprocess::run({ { "/usr/bin/dbus-send", "--session", "--print-reply",
                                                   "--dest=org.freedesktop.secrets", "/org/freedesktop/secrets",
                                                   "org.freedesktop.Secret.Service.Lock",
                                                   "array:objpath:/org/freedesktop/secrets/collection/login" },
        { { "DBUS_SESSION_BUS_ADDRESS", session.busAddress() } } });
    ASSERT_EQ(locked, 0);
    EXPECT_EQ(app.helperRead().kind, ReadKind::unreadable);
    EXPECT_EQ(app.readSession(), std::nullopt);
    EXPECT_THROW(app.readSyncKey(), AccountKeychain::Unreadable);
}

TEST_F(AccountKeychainWithoutKeyringTest, NoFlagsAskNothingAndWritesFailWithoutATrace)
{
    const auto app = keychain();
    EXPECT_EQ(app.helperRead().kind, ReadKind::signedOut) << "without flags the keyring is not asked";

    const Bytes key = keyBytes(0x41);
    EXPECT_FALSE(app.write(key, app.syncKeyItem()));
    EXPECT_FALSE(app.write(byteView(AccountSession { "token-1", "me@example.com" }.encoded()), app.sessionItem()));
    EXPECT_EQ(shared->object(app.syncKeyItem().flagKey()), std::nullopt);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path())) {
        if (entry.is_regular_file()) {
            const auto contents = test::contentsOf(entry.path());
            EXPECT_EQ(contents.find(textOf(key)), std::string::npos) << entry.path();
            EXPECT_EQ(contents.find("token-1"), std::string::npos) << entry.path();
        }
    }

    // Flags left from an earlier keyring: the reads fail.
    shared->set(app.sessionItem().flagKey(), SettingsValue(true));
    EXPECT_EQ(app.helperRead().kind, ReadKind::unreadable);
    EXPECT_EQ(app.readSession(), std::nullopt);
    EXPECT_THROW(app.readSyncKey(), AccountKeychain::Unreadable);
}

} // namespace
} // namespace quorvel

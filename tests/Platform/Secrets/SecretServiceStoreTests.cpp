#include <gtest/gtest.h>

#include "Platform/Secrets/SecretServiceStore.hpp"
#include "tests/support/SecretServiceSession.hpp"

namespace quorvel {
namespace {

using test::SecretServiceSession;

const SecretStore::ItemKey key { "co.brenlow.quorvel.test-secret", "E621E1F8-C36C-495A-93FC-0C247A3E6E5F" };

class SecretServiceStoreTest : public ::testing::Test {
protected:
    SecretServiceSession session;
    SecretServiceStore store;
};

TEST_F(SecretServiceStoreTest, SavesReadsReplacesAndRemovesOneItemPerKey)
{
    EXPECT_FALSE(store.read(key));

    store.save(key, "first key", { { "baseURL", "http://127.0.0.1:11434/v1" } }, "Test key");
    auto item = store.read(key);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->secret, "first key");
    EXPECT_EQ(item->attributes, (SecretStore::Attributes { { "baseURL", "http://127.0.0.1:11434/v1" } }));

    // Saving again replaces secret and attributes in place: the old address does not linger.
    store.save(key, "second key", { { "baseURL", "" } }, "Test key");
    item = store.read(key);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->secret, "second key");
    EXPECT_EQ(item->attributes, (SecretStore::Attributes { { "baseURL", "" } }));
    const auto found = session.secretTool({ "search", "--all", "service", key.service, "account", key.account });
    EXPECT_EQ(found.status, 0);
    EXPECT_EQ(std::count(found.output.begin(), found.output.end(), '['), 1) << found.output;

    EXPECT_TRUE(store.remove(key));
    EXPECT_FALSE(store.read(key));
    EXPECT_FALSE(store.remove(key));
}

TEST_F(SecretServiceStoreTest, UpdatingAttributesKeepsTheSecret)
{
    EXPECT_FALSE(store.updateAttributes(key, { { "baseURL", "http://a" } }));
    store.save(key, "key", { { "baseURL", "http://a" } }, "Test key");
    EXPECT_TRUE(store.updateAttributes(key, { { "baseURL", "http://b" } }));
    const auto item = store.read(key);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->secret, "key");
    EXPECT_EQ(item->attributes.at("baseURL"), "http://b");
}

TEST_F(SecretServiceStoreTest, OtherClientsOfTheKeyringSeeTheSameItems)
{
    store.save(key, "written by us", { { "baseURL", "" } }, "Test key");
    const auto lookup = session.secretTool({ "lookup", "service", key.service, "account", key.account });
    EXPECT_EQ(lookup.status, 0);
    EXPECT_EQ(lookup.output, "written by us");

    const SecretStore::ItemKey other { key.service, "another account" };
    const auto stored = session.secretTool(
        { "store", "--label=Outside", "service", other.service, "account", other.account, "baseURL", "https://x" },
        "written by secret-tool");
    ASSERT_EQ(stored.status, 0);
    const auto item = store.read(other);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->secret, "written by secret-tool");
    EXPECT_EQ(item->attributes, (SecretStore::Attributes { { "baseURL", "https://x" } }));
}

TEST_F(SecretServiceStoreTest, FurtherAttributesCannotTakeTheKeyNames)
{
    EXPECT_THROW(store.save(key, "key", { { "account", "other" } }, "Test key"), std::invalid_argument);
}

TEST(SecretServiceStoreWithoutKeyring, EveryOperationFailsVisibly)
{
    SecretServiceSession session(SecretServiceSession::Keyring::absent);
    SecretServiceStore store;
    EXPECT_THROW(store.save(key, "key", {}, "Test key"), SecretStoreError);
    EXPECT_THROW(store.read(key), SecretStoreError);
    EXPECT_THROW(store.remove(key), SecretStoreError);
}

} // namespace
} // namespace quorvel

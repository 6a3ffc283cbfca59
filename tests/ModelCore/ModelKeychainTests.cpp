#include <gtest/gtest.h>

#include "ModelCore/ModelConnection.hpp"
#include "ModelCore/ModelKeychain.hpp"
#include "Platform/Secrets/SecretServiceStore.hpp"
#include "tests/support/MemorySecretStore.hpp"
#include "tests/support/SecretServiceSession.hpp"

namespace quorvel {
namespace {

using test::SecretServiceSession;

// The keys as the app writes them and the helper reads them, in a real keyring.
TEST(ModelKeychainInKeyring, TheAppsKeyIsReadByTheHelperAndByOtherClientsAtItsAddressOnly)
{
    SecretServiceSession session;
    const auto store = std::make_shared<SecretServiceStore>();
    const ModelKeychain app(store, "co.brenlow.quorvel");
    const ModelKeychain helper(store, "co.brenlow.quorvel.helper");
    EXPECT_EQ(helper.service(), "co.brenlow.quorvel.model-api-key");

    const ModelConnection local { Uuid::random(), ModelKind::compatible, "Local",
        Url::parse("http://127.0.0.1:11434/v1") };
    ASSERT_TRUE(app.saveKey("sk-local", local.id, local.baseURL));
    EXPECT_EQ(helper.readKey(local), "sk-local");

    const auto lookup
        = session.secretTool({ "lookup", "service", "co.brenlow.quorvel.model-api-key", "account", local.id.text() });
    EXPECT_EQ(lookup.status, 0);
    EXPECT_EQ(lookup.output, "sk-local");

    // Another address gets no key until the item moves with it.
    ModelConnection moved = local;
    moved.baseURL = Url::parse("http://192.168.1.20:11434/v1");
    EXPECT_EQ(helper.readKey(moved), std::nullopt);
    EXPECT_TRUE(app.updateAddress(local.id, moved.baseURL));
    EXPECT_EQ(helper.readKey(moved), "sk-local");
    EXPECT_EQ(helper.readKey(local), std::nullopt);

    // A provider connection keeps the empty address.
    const ModelConnection openAI { Uuid::random(), ModelKind::openAI, "", std::nullopt };
    ASSERT_TRUE(app.saveKey("sk-openai", openAI.id, std::nullopt));
    EXPECT_EQ(helper.readKey(openAI), "sk-openai");
    EXPECT_TRUE(app.updateAddress(Uuid::random(), std::nullopt)); // no item: nothing to move

    app.removeKey(local.id);
    app.removeKey(local.id);
    EXPECT_EQ(helper.readKey(moved), std::nullopt);

    // An item another program stored without an address is read wherever the connection points.
    EXPECT_EQ(session
                  .secretTool({ "store", "--label=Local", "service", "co.brenlow.quorvel.model-api-key", "account",
                                  local.id.text() },
                      "sk-plain")
                  .status,
        0);
    EXPECT_EQ(helper.readKey(local), "sk-plain");
    EXPECT_EQ(helper.readKey(moved), "sk-plain");
}

TEST(ModelKeychain, AKeyIsReadAtTheAddressItWasSavedForOrWhenItNamesNone)
{
    const auto store = std::make_shared<test::MemorySecretStore>();
    const ModelKeychain keychain(store, "co.brenlow.quorvel");
    const std::optional<Url> local = Url::parse("http://127.0.0.1:11434/v1");
    struct Case {
        std::optional<std::string> savedAddress; // none: the item has no address attribute
        std::optional<Url> connectionAddress;
        std::optional<std::string> key;
    };
    const std::vector<Case> cases {
        { "http://127.0.0.1:11434/v1", local, "sk" },
        { "http://192.168.1.20:11434/v1", local, std::nullopt },
        { "", local, std::nullopt },
        { "", std::nullopt, "sk" },
        { std::nullopt, local, "sk" },
        { std::nullopt, std::nullopt, "sk" },
    };
    for (const auto& [savedAddress, connectionAddress, key] : cases) {
        SCOPED_TRACE(savedAddress.value_or("(none)"));
        const ModelConnection connection { Uuid::random(), ModelKind::compatible, "Local", connectionAddress };
        SecretStore::Attributes attributes;
        if (savedAddress)
            attributes.emplace(std::string(ModelKeychain::addressAttribute), *savedAddress);
        store->save(keychain.query(connection.id), "sk", attributes, keychain.service());
        EXPECT_EQ(keychain.readKey(connection), key);
    }
}

TEST(ModelKeychainInKeyring, WithoutAKeyringSavingFailsAndReadingGivesNoKey)
{
    SecretServiceSession session(SecretServiceSession::Keyring::absent);
    const ModelKeychain app(std::make_shared<SecretServiceStore>(), "co.brenlow.quorvel");
    const ModelConnection openAI { Uuid::random(), ModelKind::openAI, "", std::nullopt };
    EXPECT_FALSE(app.saveKey("sk", openAI.id, std::nullopt));
    EXPECT_FALSE(app.updateAddress(openAI.id, std::nullopt));
    EXPECT_EQ(app.readKey(openAI), std::nullopt);
}

} // namespace
} // namespace quorvel

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Quorvel/Settings/ConnectionSheet.hpp"
#include "Quorvel/Settings/ModelSettingsPage.hpp"
#include "tests/Quorvel/Settings/ModelServicesFixture.hpp"
#include "Platform/Secrets/SecretServiceStore.hpp"
#include "tests/support/MemorySecretStore.hpp"
#include "tests/support/SecretServiceSession.hpp"

namespace quorvel {
namespace {

using Control = UsageEvent::Control;
using Target = ConnectionSheet::Target;

class ConnectionSheetTest : public test::ModelServicesFixture {
protected:
    std::unique_ptr<ConnectionSheet> makeSheet(std::shared_ptr<ModelConnections> connections, Target target)
    {
        return std::make_unique<ConnectionSheet>(std::move(connections), target, services, [this] { ++dismissed; }, language);
    }

    int dismissed = 0;
};

TEST_F(ConnectionSheetTest, OffersTheKindsStillToAddAndEnablesSavingByKind)
{
    const auto first = makeSheet(other, Target::add());
    EXPECT_EQ(first->kind(), ModelKind::codex);
    EXPECT_EQ(first->kindChoices().size(), 6u);
    EXPECT_EQ(first->dialog().title(), "Add Connection");
    for (const auto kind : { ModelKind::codex, ModelKind::openAI, ModelKind::anthropic, ModelKind::gemini, ModelKind::openRouter })
        other->add(kind, "", std::nullopt, kind == ModelKind::codex ? std::nullopt : std::optional<std::string>("sk"));
    const auto sheet = makeSheet(other, Target::add());
    EXPECT_EQ(sheet->kindChoices(), (std::vector<ModelKind> { ModelKind::compatible }));
    EXPECT_EQ(sheet->kind(), ModelKind::compatible);

    struct Case {
        ModelKind kind;
        std::string address;
        std::string key;
        bool canSave;
    };
    const std::vector<Case> cases {
        { ModelKind::codex, "", "", true },
        { ModelKind::compatible, "  \n", "", false },
        { ModelKind::compatible, "http://localhost:11434/v1", "", true },
        { ModelKind::openAI, "", "   ", false },
        { ModelKind::openAI, "", "sk-1", true },
    };
    for (const auto& [kind, address, key, canSave] : cases) {
        first->setKind(kind);
        first->setAddress(address);
        first->setKey(key);
        EXPECT_EQ(first->canSave(), canSave) << address << key;
        EXPECT_EQ(first->dialog().buttons().back().isDisabled, !canSave);
    }
}

TEST_F(ConnectionSheetTest, AddressProblemsStayUntilAnEditAndAServerGetsItsHostAsName)
{
    const auto sheet = makeSheet(other, Target::add());
    sheet->setKind(ModelKind::compatible);
    struct Case {
        std::string address;
        std::string key;
        std::optional<std::string> error;
    };
    const std::vector<Case> cases {
        { "ftp://example.com", "", "Enter an http or https address, without a user name or password." },
        { "http://user:pw@localhost:11434/v1", "", "Enter an http or https address, without a user name or password." },
        { "http://example.com/v1", "",
            "Plain http works only for this computer and your local network, its numbers written without leading zeros "
            "(192.168.1.20, not 192.168.001.020). Use https for other servers." },
        // A local address with zero-padded numbers could reach another host: it is refused the same way.
        { "http://192.168.001.020:11434/v1", "",
            "Plain http works only for this computer and your local network, its numbers written without leading zeros "
            "(192.168.1.20, not 192.168.001.020). Use https for other servers." },
        { "http://192.168.1.20:11434/v1", "sk", "An API key is only sent over https, or over http to this computer." },
    };
    for (const auto& [address, key, error] : cases) {
        sheet->setAddress(address);
        sheet->setKey(key);
        sheet->save();
        EXPECT_EQ(sheet->addressError(), error) << address;
    }
    sheet->setKind(ModelKind::openAI); // a new kind keeps the typing and clears the errors
    EXPECT_EQ(sheet->addressError(), std::nullopt);
    EXPECT_EQ(sheet->key(), "sk");
    sheet->setKind(ModelKind::compatible);
    sheet->setKey("");
    sheet->setAddress("http://localhost:11434/v1");
    sheet->save();
    EXPECT_EQ(dismissed, 1);
    ASSERT_EQ(other->connections().size(), 1u);
    EXPECT_EQ(other->connections()[0].name, "localhost:11434");
    EXPECT_TRUE(events.empty()); // not the shared store: nothing counted or checked
    EXPECT_TRUE(other->checking().empty());
}

TEST_F(ConnectionSheetTest, EditingKeepsTheSavedKeyAndAGoneConnectionCannotBeSaved)
{
    const auto id = *other->add(ModelKind::openAI, "", std::nullopt, "sk-saved");
    const auto sheet = makeSheet(other, Target::edit(id));
    EXPECT_EQ(sheet->kindChoices(), (std::vector<ModelKind> { ModelKind::openAI }));
    EXPECT_EQ(sheet->dialog().buttons().back().title, "Save");
    EXPECT_EQ(sheet->keyPlaceholder(), "Use the saved key");
    EXPECT_TRUE(sheet->canSave());
    sheet->setKind(ModelKind::compatible); // the kind of an edited connection stays
    EXPECT_EQ(sheet->kind(), ModelKind::openAI);
    sheet->save();
    EXPECT_EQ(dismissed, 1);
    const auto& stored = dynamic_cast<test::MemorySecretStore&>(*secrets).items;
    EXPECT_EQ(stored.begin()->second.secret, "sk-saved");

    other->remove(id);
    const auto gone = makeSheet(other, Target::edit(id));
    EXPECT_EQ(gone->kind(), ModelKind::codex); // the first kind that can be added
    EXPECT_EQ(gone->name(), "");
    gone->save();
    EXPECT_EQ(gone->keyError(), "The API key could not be saved in the keyring. Make sure a keyring (Secret Service) is running and unlocked.");
    gone->setKey("x");
    EXPECT_EQ(gone->keyError(), std::nullopt);
    EXPECT_EQ(dismissed, 1);
}

TEST_F(ConnectionSheetTest, TheCodexRowChecksTheToolOnTheSharedStoreOnly)
{
    const auto elsewhere = makeSheet(other, Target::add());
    EXPECT_EQ(elsewhere->fields(), ConnectionSheet::Fields::codex);
    pump();
    EXPECT_EQ(elsewhere->codex().runsUnderWay(), 0u);
    EXPECT_EQ(elsewhere->codex().state(), CodexCheck::State::checking());

    const auto sheet = makeSheet(store, Target::add());
    ASSERT_TRUE(pumpUntil([&] { return sheet->codex().runsUnderWay() == 0; }));
    EXPECT_EQ(sheet->codex().state(), CodexCheck::State::failed(CodexProblem::notFound));
    installCodex(0);
    sheet->checkAgain();
    ASSERT_TRUE(pumpUntil([&] { return sheet->codex().runsUnderWay() == 0; }));
    EXPECT_EQ(sheet->codex().state(), CodexCheck::State::ready());
    sheet->copyFixCommand();
    EXPECT_EQ(clicks(), (std::vector<Control> { Control::codexCheckAgain, Control::codexCommandCopy }));

    server.setHandler([](const test::LoopbackHttpServer::Request&) { return modelList({ "m" }); });
    sheet->save(); // codex is saved as it is; its check lists its models
    EXPECT_EQ(dismissed, 1);
    ASSERT_EQ(store->connections().size(), 1u);
    EXPECT_TRUE(std::holds_alternative<UsageEvent::ModelConnected>(events.back().value()));
    ASSERT_TRUE(pumpUntil([&] { return store->checking().empty(); }));
}

class ModelSettingsPageTest : public test::ModelServicesFixture {
protected:
    explicit ModelSettingsPageTest(std::shared_ptr<SecretStore> secrets = nullptr)
        : ModelServicesFixture(std::move(secrets))
    {
    }

    std::unique_ptr<ModelSettingsPage> makePage(std::shared_ptr<ModelConnections> connections)
    {
        return std::make_unique<ModelSettingsPage>(std::move(connections), services, language);
    }
};

TEST_F(ModelSettingsPageTest, RowsShowTitleAddressAndStatus)
{
    const auto codex = *other->add(ModelKind::codex, "", std::nullopt, std::nullopt);
    const auto local = addServer(*other, "Local");
    const auto bare = *other->add(ModelKind::compatible, "Bare", std::nullopt, std::nullopt);
    const auto key = *other->add(ModelKind::anthropic, "", std::nullopt, "sk");
    other->setChecking(true, codex);
    other->setStatus(ConnectionStatus::keyRejected, key);
    other->setChecking(true, key);
    other->setStatus(ConnectionStatus::unreachable, local);
    const auto rows = makePage(other)->rows();
    ASSERT_EQ(rows.size(), 4u);
    struct Expected {
        std::string title;
        std::optional<std::string> address;
        std::string symbol;
        std::optional<ColorToken> dot;
        std::optional<std::string> status;
    };
    const std::vector<Expected> expected {
        { "Codex (command line)", std::nullopt, "terminal", std::nullopt, "Checking…" },
        { "Local", "127.0.0.1:" + std::to_string(server.port()), "server.rack", ColorToken::overBudget, "Unreachable" },
        { "Bare", std::nullopt, "server.rack", std::nullopt, std::nullopt },
        { "Anthropic API", std::nullopt, "key", ColorToken::destructive, "API key rejected" },
    };
    for (std::size_t index = 0; index < rows.size(); ++index) {
        EXPECT_EQ(rows[index].title, expected[index].title);
        EXPECT_EQ(rows[index].address, expected[index].address);
        EXPECT_EQ(rows[index].symbol, expected[index].symbol);
        EXPECT_EQ(rows[index].dot, expected[index].dot);
        EXPECT_EQ(rows[index].statusText, expected[index].status);
    }
    (void)bare;
}

// A keyring of the test's own, up before the fixture's stores.
struct OwnKeyring {
    test::SecretServiceSession session;
};

// The page over keys kept in a real keyring that another client can read.
class ModelSettingsPageOnAKeyringTest : private OwnKeyring, public ModelSettingsPageTest {
protected:
    ModelSettingsPageOnAKeyringTest() : ModelSettingsPageTest(std::make_shared<SecretServiceStore>()) {}

    std::string storedKey(const Uuid& id)
    {
        return session.secretTool({ "lookup", "service", "co.brenlow.quorvel.model-api-key", "account", id.text() }).output;
    }
};

TEST_F(ModelSettingsPageOnAKeyringTest, AddingScrollsToTheNewRowAndDeletingSaysHowManyAssignmentsRemain)
{
    const auto page = makePage(other);
    page->add();
    EXPECT_EQ(page->sheetTarget(), Target::add());
    const auto first = *other->add(ModelKind::compatible, "First", Url::parse(server.url("/v1")), "sk-first");
    const auto second = addServer(*other, "Second");
    EXPECT_EQ(page->takeScrollTarget(), second);
    EXPECT_EQ(page->takeScrollTarget(), std::nullopt);

    page->edit(first);
    EXPECT_EQ(page->sheetTarget(), Target::edit(first));
    page->closeSheet();

    page->requestDelete(second);
    EXPECT_EQ(page->deletion()->title, "Delete “Second”?");
    EXPECT_EQ(page->deletion()->message, std::nullopt);
    page->cancelDelete();
    EXPECT_EQ(other->connections().size(), 2u);

    for (const auto* rule : { "quick", "link", "custom-rule" })
        other->assign(models({ "M" })[0], first, rule);
    ASSERT_EQ(storedKey(first), "sk-first");
    page->requestDelete(first);
    EXPECT_EQ(page->deletion()->message,
        "3 model assignments still use this connection. They stay, but find no model until you choose another.");
    page->confirmDelete();
    EXPECT_EQ(other->connections().size(), 1u);
    EXPECT_EQ(other->assignments().size(), 3u);
    EXPECT_EQ(storedKey(first), ""); // the key went with it
    EXPECT_EQ(page->takeScrollTarget(), std::nullopt); // a deletion scrolls nowhere
    EXPECT_EQ(clicks(), (std::vector<Control> { Control::settingsConnectionAdd, Control::settingsConnectionEdit,
                            Control::settingsConnectionDelete, Control::settingsConnectionDelete,
                            Control::settingsConnectionDeleteConfirm }));
}

TEST_F(ModelSettingsPageTest, ShowingThePageListsEachConnectionOnce)
{
    addServer(*store, "First");
    addServer(*store, "Second");
    server.setHandler([](const test::LoopbackHttpServer::Request&) { return modelList({ "m" }); });
    const auto page = makePage(store);
    page->appear();
    page->appear(); // already checking: no second round
    ASSERT_TRUE(pumpUntil([&] { return store->statuses().size() == 2 && store->checking().empty(); }));
    EXPECT_EQ(server.requestCount(), 2u);
    EXPECT_EQ(page->rows()[0].statusText, "Connected");

    const auto elsewhere = makePage(other);
    addServer(*other, "Other");
    elsewhere->appear();
    pump();
    EXPECT_EQ(server.requestCount(), 2u);
}

} // namespace
} // namespace quorvel

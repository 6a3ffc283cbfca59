#include <gtest/gtest.h>

#include "Foundation/NotificationCenter.hpp"
#include "ModelCore/ModelConnections.hpp"
#include "ModelCore/ModelKeychain.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "tests/support/MemorySecretStore.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace quorvel {
namespace {

using Command = ModelConnections::RelayCommand;
using Field = ModelConnections::Field;

const Url localServer = *Url::parse("http://127.0.0.1:11434/v1");
const Url otherServer = *Url::parse("http://192.168.1.20:8080/v1");

ModelInfo model(std::string id, EffortChoices efforts, std::string name = "")
{
    return { id, name.empty() ? id : name, std::move(efforts) };
}

class ModelConnectionsTest : public ::testing::Test {
protected:
    std::unique_ptr<ModelConnections> makeStore(bool isHelper = false, bool withDefaults = true)
    {
        ModelConnections::Environment environment;
        environment.defaults = withDefaults ? defaults : nullptr;
        environment.isHelper = isHelper;
        environment.center = center;
        environment.relay = [this](Command command) { sent.push_back(command); };
        environment.keychain = keychain;
        return std::make_unique<ModelConnections>(std::move(environment));
    }

    std::string storedText(std::string_view key) const
    {
        const auto data = defaults->data(key);
        return data ? textOf(*data) : std::string();
    }

    std::optional<std::string> keyOf(const ModelConnections& store, const Uuid& id) const
    {
        return keychain->readKey(*store.connection(id));
    }

    test::TemporaryDirectory folder;
    std::shared_ptr<NotificationCenter> center = NotificationCenter::make();
    std::shared_ptr<UserDefaults> defaults
        = std::make_shared<UserDefaults>(SettingsFolder::open(folder.path(), center), "co.brenlow.quorvel");
    std::shared_ptr<test::MemorySecretStore> secrets = std::make_shared<test::MemorySecretStore>();
    std::shared_ptr<ModelKeychain> keychain = std::make_shared<ModelKeychain>(secrets, "co.brenlow.quorvel");
    std::vector<Command> sent;
    int didChange = 0;
    NotificationObserver observer = center->addObserver(
        ModelConnections::didChangeNotification, std::nullopt, [this](const Notification&) { ++didChange; });
};

TEST_F(ModelConnectionsTest, AddingKeepsOneConnectionPerProviderAndSavesItsKey)
{
    auto store = makeStore();
    const auto openAI = store->add(ModelKind::openAI, "", std::nullopt, "sk-one");
    ASSERT_TRUE(openAI);
    EXPECT_EQ(keyOf(*store, *openAI), "sk-one");
    EXPECT_EQ(secrets->items.begin()->second.attributes.at("baseURL"), "");
    EXPECT_EQ(sent, (std::vector { Command::connectionsChanged }));

    EXPECT_EQ(store->add(ModelKind::openAI, "", std::nullopt, "sk-two"), openAI);
    EXPECT_EQ(store->connections().size(), 1u);
    EXPECT_EQ(keyOf(*store, *openAI), "sk-two");

    const auto first = store->add(ModelKind::compatible, "Local", localServer, std::nullopt);
    const auto second = store->add(ModelKind::compatible, "Local", localServer, std::nullopt);
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    EXPECT_EQ(store->connections().size(), 3u);
    EXPECT_EQ(store->addableKinds(),
        (std::vector {
            ModelKind::codex, ModelKind::anthropic, ModelKind::gemini, ModelKind::openRouter, ModelKind::compatible }));

    // Stored as the app's JSON, which a new store reads back.
    const auto json = parseJson(storedText(ModelConnections::connectionsKey));
    EXPECT_EQ(json.at(0).at("id"), openAI->text());
    EXPECT_EQ(json.at(0).at("kind"), "openAI");
    EXPECT_FALSE(json.at(0).contains("baseURL"));
    EXPECT_EQ(json.at(1).at("baseURL"), localServer.text());
    EXPECT_EQ(makeStore()->connections(), store->connections());
}

TEST_F(ModelConnectionsTest, AKeyringFailureChangesNothing)
{
    auto store = makeStore();
    const auto id = store->add(ModelKind::compatible, "Local", localServer, std::nullopt);
    sent.clear();
    secrets->failing = true;
    EXPECT_FALSE(store->add(ModelKind::anthropic, "", std::nullopt, "sk"));
    EXPECT_FALSE(store->update(*id, "Renamed", localServer, "sk"));
    EXPECT_FALSE(store->update(*id, "Renamed", otherServer, std::nullopt));
    EXPECT_EQ(store->connections().size(), 1u);
    EXPECT_EQ(store->connections()[0].name, "Local");
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(store->keySaveErrorText(), LocalizedText::key("connectionKeySaveError"));
}

TEST_F(ModelConnectionsTest, UpdatingMovesTheKeyWithACompatibleServersAddressOnly)
{
    auto store = makeStore();
    const auto openAI = *store->add(ModelKind::openAI, "", std::nullopt, "sk-openai");
    EXPECT_TRUE(store->update(openAI, "Another name", otherServer, std::nullopt));
    EXPECT_EQ(store->connection(openAI)->name, "");
    EXPECT_EQ(store->connection(openAI)->baseURL, std::nullopt);
    EXPECT_EQ(keyOf(*store, openAI), "sk-openai");

    const auto local = *store->add(ModelKind::compatible, "Local", localServer, "sk-local");
    EXPECT_TRUE(store->update(local, "Local", localServer, std::nullopt));
    EXPECT_EQ(secrets->attributeUpdates, 0); // the same address leaves the item alone
    EXPECT_TRUE(store->update(local, "LAN", otherServer, std::nullopt));
    EXPECT_EQ(secrets->attributeUpdates, 1);
    EXPECT_EQ(store->connection(local)->baseURL, otherServer);
    EXPECT_EQ(keyOf(*store, local), "sk-local"); // still handed out at the new address

    EXPECT_FALSE(store->update(Uuid::random(), "x", std::nullopt, std::nullopt));
}

TEST_F(ModelConnectionsTest, AnAddressChangedBehindTheStoresBackGetsNoKey)
{
    auto store = makeStore();
    const auto local = *store->add(ModelKind::compatible, "Local", localServer, "sk-local");
    // Someone edits the settings file to point the connection elsewhere.
    auto json = parseJson(storedText(ModelConnections::connectionsKey));
    json[0]["baseURL"] = "https://attacker.example/v1";
    defaults->set(ModelConnections::connectionsKey, bytesOf(json.dump()));
    const auto reloaded = makeStore();
    EXPECT_EQ(reloaded->connection(local)->baseURL, Url::parse("https://attacker.example/v1"));
    EXPECT_EQ(keyOf(*reloaded, local), std::nullopt);

    // An item that names no address, which only a program with the keyring can make, is read
    // wherever the connection points.
    secrets->items.begin()->second.attributes.clear();
    EXPECT_EQ(keyOf(*reloaded, local), "sk-local");
}

TEST_F(ModelConnectionsTest, RemovingKeepsAssignmentsAndResetsTheCheckState)
{
    auto store = makeStore();
    const auto id = *store->add(ModelKind::anthropic, "", std::nullopt, "sk");
    store->assign(model("claude", { std::nullopt }), id, "link");
    store->setStatus(ConnectionStatus::connected, id);
    store->setModels({ model("claude", { std::nullopt }) }, id);
    store->setChecking(true, id);
    store->markListFailed(id);
    const auto revision = store->revision(id);

    store->remove(id);
    EXPECT_TRUE(store->connections().empty());
    EXPECT_TRUE(secrets->items.empty());
    EXPECT_EQ(store->revision(id), revision + 1);
    EXPECT_TRUE(store->statuses().empty());
    EXPECT_TRUE(store->models().empty());
    EXPECT_TRUE(store->checking().empty());
    EXPECT_TRUE(store->failedLists().empty());
    EXPECT_TRUE(store->assignments().contains("link"));
    EXPECT_EQ(store->problem("link"), ModelFailure(ModelFailure::Code::connectionMissing).message());
}

TEST_F(ModelConnectionsTest, TheHelperAndAMemoryStoreOnlyAnnounceLocally)
{
    for (const bool isHelper : { true, false }) {
        auto store = makeStore(isHelper, /*withDefaults=*/isHelper);
        sent.clear();
        didChange = 0;
        const auto id = store->add(ModelKind::compatible, "Local", localServer, std::nullopt);
        store->assign(model("m", {}), *id, "quick");
        EXPECT_EQ(didChange, 2);
        EXPECT_TRUE(sent.empty());
        EXPECT_FALSE(defaults->object(ModelConnections::connectionsKey));
        EXPECT_FALSE(defaults->object(ModelConnections::assignmentsKey));
    }
}

TEST_F(ModelConnectionsTest, StatusesAndObserversHearOnlyRealChanges)
{
    auto store = makeStore();
    const auto id = *store->add(ModelKind::gemini, "", std::nullopt, "k");
    std::vector<Field> heard;
    store->addObserver([&](Field field) { heard.push_back(field); });
    didChange = 0;

    store->setStatus(ConnectionStatus::keyRejected, id);
    store->setStatus(ConnectionStatus::keyRejected, id);
    store->setStatus(ConnectionStatus::connected, Uuid::random()); // no such connection
    EXPECT_EQ(didChange, 1);
    EXPECT_EQ(heard, (std::vector { Field::statuses }));

    heard.clear();
    store->setChecking(true, id);
    store->setChecking(true, id);
    EXPECT_EQ(heard, (std::vector { Field::checking }));
}

TEST_F(ModelConnectionsTest, StoredAssignmentsLoadWithTheMemoryCopyWrittenBackOnlyByTheApp)
{
    const auto connection = Uuid::random();
    const ModelAssignment consolidate { connection, model("m", { Effort::high }), Effort::high };
    Json stored = Json::object();
    stored["consolidate"] = consolidate.json();
    defaults->set(ModelConnections::assignmentsKey, bytesOf(stored.dump()));

    const auto helper = makeStore(true);
    EXPECT_EQ(helper->assignments().at("memory"), consolidate);
    EXPECT_FALSE(parseJson(storedText(ModelConnections::assignmentsKey)).contains("memory"));

    const auto app = makeStore();
    EXPECT_EQ(app->assignments().at("memory"), consolidate);
    EXPECT_TRUE(parseJson(storedText(ModelConnections::assignmentsKey)).contains("memory"));
    EXPECT_TRUE(sent.empty()); // written back without a relay command

    // One malformed element empties the whole map.
    stored["link"] = Json { { "connectionID", "not a uuid" }, { "model", model("m", {}).json() } };
    defaults->set(ModelConnections::assignmentsKey, bytesOf(stored.dump()));
    EXPECT_TRUE(makeStore(true)->assignments().empty());
}

TEST_F(ModelConnectionsTest, EffortsFollowTheTaskAndTheCurrentChoice)
{
    auto store = makeStore();
    const auto id = *store->add(ModelKind::codex, "", std::nullopt, std::nullopt);
    const EffortChoices offered { std::nullopt, Effort::low, Effort::medium, Effort::high };
    store->assign(model("a", offered), id, "quick");
    store->assign(model("a", offered), id, "logActivity");
    EXPECT_EQ(store->assignments().at("quick").effort, Effort::high);
    EXPECT_EQ(store->assignments().at("logActivity").effort, Effort::low);

    store->assign(model("b", { Effort::medium }), id, "link");
    store->setEffort(Effort::medium, "link");
    store->assign(model("c", { Effort::medium, Effort::high }), id, "link");
    EXPECT_EQ(store->assignments().at("link").effort, Effort::medium); // kept
    store->assign(model("d", { std::nullopt, Effort::minimal }), id, "link");
    EXPECT_EQ(store->assignments().at("link").effort, std::nullopt);
    store->assign(model("e", { Effort::minimal, Effort::low }), id, "link");
    EXPECT_EQ(store->assignments().at("link").effort, Effort::minimal);

    // Rules map to their task through the rule store's lookup.
    store->setModelTaskLookup([](std::string_view) { return ModelTask::logActivity; });
    store->assign(model("a", offered), id, "custom-rule");
    EXPECT_EQ(store->assignments().at("custom-rule").effort, Effort::low);

    // Onboarding: every task at once, custom rules untouched.
    store->assignToAllTasks(model("z", { Effort::low, Effort::high }), id);
    for (const ModelTask task : allCases<ModelTask>())
        EXPECT_EQ(store->assignments().at(std::string(rawValue(task))).effort,
            task == ModelTask::logActivity ? Effort::low : Effort::high);
    EXPECT_EQ(store->assignments().at("custom-rule").model.id, "a");
}

TEST_F(ModelConnectionsTest, ConsolidateReachesMemoryOnlyUntilMemoryHasItsOwn)
{
    auto store = makeStore();
    const auto id = *store->add(ModelKind::codex, "", std::nullopt, std::nullopt);
    store->assign(model("first", {}), id, "consolidate");
    EXPECT_EQ(store->assignments().at("memory").model.id, "first");
    store->assign(model("second", {}), id, "consolidate");
    EXPECT_EQ(store->assignments().at("memory").model.id, "first");
}

TEST_F(ModelConnectionsTest, UnchangedEffortsAndAbsentAssignmentsSaveNothing)
{
    auto store = makeStore();
    const auto id = *store->add(ModelKind::codex, "", std::nullopt, std::nullopt);
    store->assign(model("a", { Effort::high }), id, "split");
    sent.clear();
    store->setEffort(Effort::high, "split");
    store->setEffort(Effort::low, "nothing-here");
    store->removeAssignment("nothing-here");
    EXPECT_TRUE(sent.empty());

    store->removeAssignment("split");
    EXPECT_EQ(sent, (std::vector { Command::assignmentsChanged }));
    EXPECT_FALSE(store->assignments().contains("split"));
    EXPECT_EQ(store->problem("split"), LocalizedText::key("ruleModelMissing"));
    EXPECT_EQ(store->efforts("split"), (EffortChoices { std::nullopt }));
}

TEST_F(ModelConnectionsTest, ProblemsPreferTheMissingConnectionThenOwnFailuresThenTheHelpers)
{
    defaults->set(ModelConnections::helperFailuresKey, SettingsValue::Dictionary { { "link", "Helper says no" } });
    auto store = makeStore();
    EXPECT_EQ(store->helperFailureMessages().at("link"), "Helper says no");
    const auto id = *store->add(ModelKind::codex, "", std::nullopt, std::nullopt);
    store->setModels({}, id); // nothing assigned yet: no save
    EXPECT_EQ(store->problem("link"), LocalizedText::key("ruleModelMissing"));

    // The helper's text shows until an assignment operation clears it.
    defaults->set(ModelConnections::helperFailuresKey, SettingsValue::Dictionary { { "quick", "Helper says no" } });
    store->loadHelperFailures();
    store->assign(model("a", {}), id, "quick");
    EXPECT_EQ(store->problem("quick"), std::nullopt);
    store->assign(model("a", {}), Uuid::random(), "quick");
    EXPECT_EQ(store->problem("quick"), ModelFailure(ModelFailure::Code::connectionMissing).message());

    defaults->set(ModelConnections::helperFailuresKey, SettingsValue::Dictionary { { "quick", 3 } });
    store->loadHelperFailures();
    EXPECT_TRUE(store->helperFailureMessages().empty());
}

TEST_F(ModelConnectionsTest, ANewModelListRefreshesTheAssignmentsThatUseIt)
{
    auto store = makeStore();
    const auto id = *store->add(ModelKind::anthropic, "", std::nullopt, "k");
    store->assign(model("claude", { std::nullopt, Effort::medium }), id, "link");
    store->setEffort(Effort::medium, "link");
    sent.clear();

    store->setModels({ model("claude", { std::nullopt, Effort::medium }), model("other", {}) }, id);
    EXPECT_TRUE(sent.empty()); // the same model: nothing to save

    store->setModels({ model("claude", { std::nullopt, Effort::low, Effort::high }, "Claude 5") }, id);
    EXPECT_EQ(sent, (std::vector { Command::assignmentsChanged }));
    EXPECT_EQ(store->assignments().at("link").model.name, "Claude 5");
    EXPECT_EQ(store->assignments().at("link").effort, Effort::high);
    EXPECT_EQ(store->efforts("link"), (EffortChoices { std::nullopt, Effort::low, Effort::high }));
}

TEST_F(ModelConnectionsTest, TheQuickEffortIsRaisedOnceWhenSettled)
{
    const auto storeQuick = [&](EffortChoices offered) {
        Json stored = Json::object();
        stored["quick"] = ModelAssignment { Uuid::random(), model("m", std::move(offered)), Effort::low }.json();
        defaults->set(ModelConnections::assignmentsKey, bytesOf(stored.dump()));
        defaults->removeObject(ModelConnections::quickEffortRaisedKey);
    };

    storeQuick({ Effort::low, Effort::high });
    EXPECT_EQ(makeStore()->assignments().at("quick").effort, Effort::high);
    EXPECT_TRUE(defaults->boolean(ModelConnections::quickEffortRaisedKey));
    EXPECT_EQ(sent, (std::vector { Command::assignmentsChanged }));

    sent.clear();
    storeQuick({});
    EXPECT_EQ(makeStore()->assignments().at("quick").effort, Effort::low);
    EXPECT_FALSE(defaults->boolean(ModelConnections::quickEffortRaisedKey));
    EXPECT_TRUE(sent.empty());

    defaults->removeObject(ModelConnections::assignmentsKey);
    makeStore();
    EXPECT_TRUE(defaults->boolean(ModelConnections::quickEffortRaisedKey));
}

} // namespace
} // namespace quorvel

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include <boost/asio/io_context.hpp>

#include "AppSupport/Relay/ProcessRelay.hpp"
#include "AppSupport/RuleStore.hpp"
#include "ContextStorage/RuleSnapshotFiles.hpp"
#include "Foundation/Uuid.hpp"
#include "Foundation/VirtualClock.hpp"
#include "ModelCore/ModelConnections.hpp"
#include "Platform/DBus/DBusConnection.hpp"
#include "Platform/DBus/DBusRelayBus.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "tests/support/Coroutines.hpp"
#include "tests/support/PrivateBus.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace quorvel {
namespace {

TEST(RuleStore, TheVersionLabelJoinsTheVersionAndTheBuildWhenBothAreKnown)
{
    EXPECT_EQ(RuleStore::appVersionLabel("1.4", "212"), "1.4 (212)");
    EXPECT_EQ(RuleStore::appVersionLabel("1.4", std::nullopt), "1.4");
    EXPECT_EQ(RuleStore::appVersionLabel(std::nullopt, std::nullopt), "");
}

TEST(RuleStore, LoadingReadsTheStoredRulesAndTheLegacyMemorySwitch)
{
    test::TemporaryDirectory folder;
    UserDefaults defaults(SettingsFolder::open(folder / "settings", NotificationCenter::make()), "co.brenlow.quorvel");
    EXPECT_EQ(RuleStore::loadSettings(defaults), RuleSettings {});

    RuleSettings stored;
    stored.turnedOff = { "split" };
    const std::string encoded = *stored.encoded();
    defaults.set(RuleSettings::defaultsKey, SettingsValue(Bytes(encoded.begin(), encoded.end())));
    defaults.set("contextAIMemory", SettingsValue(false));
    const RuleSettings loaded = RuleStore::loadSettings(defaults);
    EXPECT_EQ(loaded.turnedOff, (std::set<std::string> { "split" }));
    EXPECT_TRUE(loaded.aiMemoryTurnedOff);

    RuleStore store({ nullptr, nullptr, std::nullopt, [] { return AppLanguage::Resolved::english; }, {}, "", {} });
    EXPECT_TRUE(store.quickIsOn());
    EXPECT_EQ(store.rules().size(), 6u);
}

} // namespace
} // namespace quorvel

namespace quorvel {
namespace {

using Kind = RuleTriggerKind;
using testing::ElementsAre;

constexpr auto english = AppLanguage::Resolved::english;

RuleTrigger trigger(Kind kind, std::string rule = "")
{
    RuleTrigger result;
    result.kind = kind;
    result.parts = { RuleScreenPart::app };
    result.rule = std::move(rule);
    return result;
}

ContextRule customRule(std::string id, std::vector<RuleTrigger> triggers, std::string prompt)
{
    ContextRule rule = ContextRule::newCustom(std::move(id), english);
    rule.triggers = std::move(triggers);
    rule.prompt = std::move(prompt);
    return rule;
}

// The app's rule store over a settings domain in a temporary folder, announcing through a relay
// on a bus of the test's own whose messages a second connection hears.
class RuleStoreTest : public testing::Test {
protected:
    RuleStoreTest()
    {
        listener_ = hearing.listen(channel, context.get_executor(),
            [this](RelayBus::Fields fields) { heard.push_back(fields.at("command")); });
        test::runUntilDone(context, hearing.flush());
    }

    // With `writeClock`, edits are written once per burst.
    std::unique_ptr<RuleStore> makeStore(bool isApp = true, std::shared_ptr<Clock> writeClock = nullptr)
    {
        return std::make_unique<RuleStore>(RuleStore::Environment { defaults, center, context.get_executor(),
            [] { return english; }, folder / "rule-snapshots", "1.4", connections, isApp, relay, std::move(writeClock) });
    }

    void store(const std::string& key, const std::string& text)
    {
        defaults->set(key, SettingsValue(Bytes(text.begin(), text.end())));
    }

    std::optional<std::string> storedRules() const
    {
        const auto data = defaults->data(RuleSettings::defaultsKey);
        return data ? std::optional<std::string>(std::string(data->begin(), data->end())) : std::nullopt;
    }

    std::string settingsFile() const
    {
        std::ifstream file(folder / "settings" / "co.brenlow.quorvel.json");
        return { std::istreambuf_iterator<char>(file), {} };
    }

    // Counts "RuleStoreDidChange" from now on.
    int& countChanges()
    {
        changes_ = center->addObserver(RuleStore::didChangeNotification, std::nullopt, [this](const Notification&) { ++changeCount_; });
        return changeCount_;
    }

    // Lets settings changes be heard and the relay's wait pass, then what was sent arrive.
    void settle()
    {
        test::runReady(context);
        clock->advance(ProcessRelay::delay);
        test::runReady(context);
        test::runUntilDone(context, relay->flush());
        test::runUntilDone(context, hearing.flush());
        test::runUntilDone(context, hearing.flush());
        test::runReady(context);
    }

    test::TemporaryDirectory folder;
    test::PrivateBus bus;
    boost::asio::io_context context;
    std::shared_ptr<NotificationCenter> center = NotificationCenter::make();
    std::shared_ptr<UserDefaults> defaults
        = std::make_shared<UserDefaults>(SettingsFolder::open(folder / "settings", center), "co.brenlow.quorvel");
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    const std::string channel = "co.brenlow.quorvel.relay./test-" + std::to_string(::getpid()) + "/RuleStore";
    std::shared_ptr<ProcessRelay> relay = ProcessRelay::make(channel,
        { std::make_shared<DBusRelayBus>(
              DBusConnection::open(bus.address(), context.get_executor()), [](const RelayPeer&) { return true; }),
            center, clock, context.get_executor(), ::getpid() });
    DBusRelayBus hearing { DBusConnection::open(bus.address(), context.get_executor()),
        [](const RelayPeer&) { return true; } };
    std::vector<std::string> heard;
    std::shared_ptr<ModelConnections> connections
        = std::make_shared<ModelConnections>(ModelConnections::Environment {});

private:
    std::unique_ptr<RelayListener> listener_;
    NotificationObserver changes_;
    int changeCount_ = 0;
};

TEST_F(RuleStoreTest, AFirstLaunchShowsTheBuiltInRulesAndWritesNothing)
{
    auto rules = makeStore();
    settle();
    ASSERT_EQ(rules->rules().size(), 6u);
    EXPECT_TRUE(rules->quickIsOn());
    EXPECT_TRUE(rules->settings().custom.empty());
    EXPECT_EQ(rules->ruleName("link"), ContextRule::builtIn(BuiltInRule::link, english, true).name);
    EXPECT_EQ(rules->ruleName("nothing"), std::nullopt);
    EXPECT_EQ(settingsFile(), "");
    EXPECT_TRUE(heard.empty());
}

TEST_F(RuleStoreTest, TheAppFoldsTheLegacyMemorySwitchIntoTheRulesOnceAndTheHelperNever)
{
    struct Case {
        bool memory;
        std::set<std::string> turnedOff;
    };
    for (const auto& [memory, turnedOff] : { Case { false, { "memory" } }, Case { true, {} } }) {
        SCOPED_TRACE(memory);
        defaults->removeObject(RuleSettings::defaultsKey);
        defaults->set("contextAIMemory", SettingsValue(memory));

        auto helper = makeStore(false);
        EXPECT_EQ(helper->rules()[5].isOn, memory);
        EXPECT_TRUE(defaults->object("contextAIMemory"));
        EXPECT_FALSE(storedRules());

        auto app = makeStore();
        EXPECT_EQ(app->rules()[5].isOn, memory);
        EXPECT_FALSE(defaults->object("contextAIMemory"));
        ASSERT_TRUE(storedRules());
        EXPECT_EQ(RuleSettings::decode(storedRules()).turnedOff, turnedOff);
        settle();
        EXPECT_TRUE(heard.empty());
        // The memory rule keeps its state from the rules alone, and can be turned on again.
        EXPECT_EQ(makeStore()->rules()[5].isOn, memory);
        auto memoryRule = app->rules()[5];
        memoryRule.isOn = true;
        app->save(memoryRule);
        EXPECT_TRUE(makeStore()->rules()[5].isOn);
        settle();
        heard.clear();
    }
}

TEST_F(RuleStoreTest, SavingTheQuickRuleWritesItsSwitchOnlyWhenItChangesAndAnnouncesTheChangeOnce)
{
    auto rules = makeStore();
    int& changes = countChanges();
    auto quick = rules->rules()[0];
    quick.prompt = "Judge {{guess}}";
    rules->save(quick);
    settle();
    EXPECT_EQ(RuleSettings::decode(storedRules()).overrides.at("quick").prompt, "Judge {{guess}}");
    EXPECT_FALSE(defaults->object("contextQuickJudgment"));
    EXPECT_EQ(changes, 1);

    quick.isOn = false;
    rules->save(quick);
    EXPECT_FALSE(rules->quickIsOn());
    EXPECT_EQ(defaults->object("contextQuickJudgment"), SettingsValue(false));
    settle(); // the settings change is heard, and finds nothing new
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(rules->rules()[0].isOn);
    EXPECT_TRUE(RuleSettings::decode(storedRules()).turnedOff.empty());
    EXPECT_THAT(heard, ElementsAre("rulesChanged", "rulesChanged"));
}

TEST_F(RuleStoreTest, AnotherWriterSwitchingQuickOffIsFollowedWithoutRewritingTheRules)
{
    auto rules = makeStore();
    auto split = rules->rules()[3];
    split.isOn = false;
    rules->save(split);
    settle();
    const std::string before = *storedRules();
    int& changes = countChanges();
    heard.clear();

    UserDefaults(SettingsFolder::open(folder / "settings", NotificationCenter::make()), "co.brenlow.quorvel")
        .set("contextQuickJudgment", SettingsValue(false));
    defaults->synchronize();
    settle();
    EXPECT_FALSE(rules->quickIsOn());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(storedRules(), before);
    EXPECT_TRUE(heard.empty());
}

TEST_F(RuleStoreTest, EntriesThisBuildCannotReadSurviveEveryEditOfOtherRules)
{
    const std::string unreadableRule = R"({"id":"FUTURE","isOn":true,"kind":"hologram","name":7})";
    const std::string unreadableOverride = R"({"hold":"forever"})";
    const auto good = [](const std::string& id) { return customRule(id, { trigger(Kind::recorded) }, "{{log}}").json().dump(); };
    store(std::string(RuleSettings::defaultsKey),
        R"({"custom":[)" + good("A") + "," + unreadableRule + "," + good("B") + R"(],"overrides":{"link":)"
            + unreadableOverride + R"(},"turnedOff":[]})");
    auto rules = makeStore();
    ASSERT_EQ(rules->settings().custom.size(), 2u);

    const auto keepsBoth = [&] {
        const auto stored = storedRules();
        ASSERT_TRUE(stored);
        EXPECT_NE(stored->find(unreadableRule), std::string::npos) << *stored;
        EXPECT_NE(stored->find(R"("link":)" + unreadableOverride), std::string::npos) << *stored;
    };
    auto split = rules->rules()[3];
    split.prompt = "Split {{split}}";
    rules->save(split);
    keepsBoth();
    const auto added = rules->addRule();
    keepsBoth();
    rules->deleteRule("A");
    keepsBoth();
    rules->resetRule(BuiltInRule::split);
    keepsBoth();
    EXPECT_THAT(RuleSettings::decode(storedRules()).custom, ElementsAre(rules->settings().custom[0], added));
    EXPECT_EQ(rules->settings().custom[0].id, "B");
}

TEST_F(RuleStoreTest, ANewRuleIsAnOnCustomRuleWithoutTriggersStoredLast)
{
    auto rules = makeStore();
    rules->addRule();
    const auto added = rules->addRule();
    EXPECT_TRUE(Uuid::parse(added.id));
    EXPECT_EQ(added, ContextRule::newCustom(added.id, english));
    EXPECT_EQ(RuleSettings::decode(storedRules()).custom.back(), added);
    EXPECT_EQ(rules->rules().back(), added);
}

TEST_F(RuleStoreTest, DeletingACustomRuleRemovesTheTriggersNamingItAndItsModelAssignment)
{
    auto rules = makeStore();
    const auto followed = rules->addRule();
    auto follower = rules->addRule();
    follower.triggers = { trigger(Kind::ruleStarted, followed.id), trigger(Kind::schedule) };
    rules->save(follower);
    auto link = rules->rules()[2];
    link.triggers.push_back(trigger(Kind::ruleFinished, followed.id));
    rules->save(link);
    connections->assign({ "m", "M", { std::nullopt } }, Uuid::random(), followed.id);
    connections->assign({ "m", "M", { std::nullopt } }, Uuid::random(), follower.id);

    rules->deleteRule(followed.id);
    rules->deleteRule("link"); // built-in rules are never deleted
    const auto stored = RuleSettings::decode(storedRules());
    ASSERT_EQ(stored.custom.size(), 1u);
    EXPECT_EQ(stored.custom[0].triggers, std::vector<RuleTrigger> { trigger(Kind::schedule) });
    EXPECT_FALSE(stored.overrides.contains("link")); // back to exactly its default triggers
    EXPECT_FALSE(connections->assignments().contains(followed.id));
    EXPECT_TRUE(connections->assignments().contains(follower.id));
}

TEST_F(RuleStoreTest, ResettingABuiltInRuleDropsItsOverrideAndKeepsItsSwitch)
{
    auto rules = makeStore();
    auto consolidate = rules->rules()[4];
    consolidate.isOn = false;
    consolidate.rest = RuleRest::day;
    rules->save(consolidate);
    rules->resetRule(BuiltInRule::consolidate);
    const auto stored = RuleSettings::decode(storedRules());
    EXPECT_TRUE(stored.overrides.empty());
    EXPECT_EQ(stored.turnedOff, (std::set<std::string> { "consolidate" }));
    EXPECT_EQ(rules->rules()[4], ContextRule::builtIn(BuiltInRule::consolidate, english, false));
}

TEST_F(RuleStoreTest, ThirtySavesWithinATenthOfASecondSendOneRulesChanged)
{
    auto rules = makeStore();
    auto rule = rules->addRule();
    for (int i = 0; i < 30; ++i) {
        rule.prompt += "x";
        rules->save(rule);
        clock->advance(0.1 / 30);
        test::runReady(context);
    }
    settle();
    EXPECT_THAT(heard, ElementsAre("rulesChanged"));
    EXPECT_EQ(RuleSettings::decode(storedRules()).custom[0].prompt, std::string(30, 'x'));
}

TEST_F(RuleStoreTest, WithAClockABurstOfEditsIsWrittenOnceAndNothingWaitingIsLost)
{
    int writes = 0;
    const auto writing = center->addObserver(UserDefaults::didChangeNotification, std::nullopt,
        [&writes](const Notification& notification) { writes += notification.object == "co.brenlow.quorvel"; });
    int& changes = countChanges();
    auto rules = makeStore(true, clock);
    auto rule = rules->addRule();
    for (int i = 0; i < 10; ++i) {
        rule.prompt += "x";
        rules->save(rule);
        clock->advance(0.01);
        test::runReady(context);
    }
    EXPECT_EQ(changes, 11); // every edit is shown at once
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(storedRules(), std::nullopt);
    settle();
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(RuleSettings::decode(storedRules()).custom.at(0).prompt, std::string(10, 'x'));
    EXPECT_THAT(heard, ElementsAre("rulesChanged"));

    // What waits is written at once by flush(), and by the store's end.
    rule.prompt = "flushed";
    rules->save(rule);
    rules->flush();
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(RuleSettings::decode(storedRules()).custom.at(0).prompt, "flushed");
    rule.prompt = "at the end";
    rules->save(rule);
    rules.reset();
    EXPECT_EQ(writes, 3);
    EXPECT_EQ(RuleSettings::decode(storedRules()).custom.at(0).prompt, "at the end");
    settle();
    EXPECT_EQ(writes, 3); // the timers went with the writes
}

TEST_F(RuleStoreTest, ARuleFollowsTheModelTaskOfItsTriggersOrActions)
{
    auto rules = makeStore();
    struct Case {
        std::vector<RuleTrigger> triggers;
        std::string prompt;
        ModelTask task;
    };
    const std::vector<Case> cases {
        { { trigger(Kind::screenChanged) }, "{{log}}", ModelTask::quick }, // screen changes alone
        { {}, "", ModelTask::quick },
        { { trigger(Kind::schedule) }, "{{log}}", ModelTask::logActivity },
        { { trigger(Kind::screenChanged), trigger(Kind::manual) }, "{{attach}}", ModelTask::link },
        { { trigger(Kind::recorded) }, "{{split}}", ModelTask::split },
        { { trigger(Kind::recorded) }, "{{merge}}", ModelTask::consolidate },
        { { trigger(Kind::dayChanged) }, "{{write_memory}}", ModelTask::memory },
        { { trigger(Kind::recorded) }, "{{log}} {{attach}}", ModelTask::quick }, // no one target
    };
    auto rule = rules->addRule();
    for (const auto& [triggers, prompt, task] : cases) {
        SCOPED_TRACE(prompt);
        rule.triggers = triggers;
        rule.prompt = prompt;
        rules->save(rule);
        EXPECT_EQ(rules->modelTask(rule.id), task);
    }
    EXPECT_EQ(rules->modelTask("unknown"), ModelTask::link);
    for (const auto builtIn : allCases<BuiltInRule>())
        EXPECT_EQ(rawValue(rules->modelTask(rawValue(builtIn))), rawValue(builtIn));
    auto memory = rules->rules()[5];
    memory.prompt = "no actions";
    memory.triggers = { trigger(Kind::dayChanged) };
    rules->save(memory);
    EXPECT_EQ(rules->modelTask("memory"), ModelTask::memory);
}

class RuleStoreRestoreTest : public RuleStoreTest {
protected:
    std::filesystem::path snapshots() const { return folder / "rule-snapshots"; }

    void request(const std::string& text)
    {
        std::filesystem::create_directories(snapshots());
        std::ofstream(snapshots() / "restore-request") << text << "\n";
    }
};

TEST_F(RuleStoreRestoreTest, ARequestNamingASnapshotAppliesItAndIsDeleted)
{
    auto rules = makeStore();
    auto kept = rules->addRule();
    auto recorded = rules->rules();
    recorded[0].isOn = false;
    recorded[3].prompt = "Restored {{split}}";
    const RuleSnapshot snapshot(recorded, {}, english, "1.4", Date(1'700'000'000));
    RuleSnapshotFiles::record(snapshot, [&] { return snapshot; }, snapshots());
    rules->deleteRule(kept.id);
    settle();
    heard.clear();
    request(snapshot.id);

    int& changes = countChanges();
    rules->applyRestoreRequest();
    EXPECT_EQ(rules->rules(), recorded);
    EXPECT_FALSE(rules->quickIsOn());
    EXPECT_EQ(defaults->object("contextQuickJudgment"), SettingsValue(false));
    EXPECT_EQ(RuleSettings::decode(storedRules()), rules->settings());
    EXPECT_FALSE(std::filesystem::exists(snapshots() / "restore-request"));
    settle();
    EXPECT_EQ(changes, 1);
    EXPECT_THAT(heard, ElementsAre("rulesChanged"));
}

TEST_F(RuleStoreRestoreTest, ARequestNamingNoSnapshotOfTheFolderIsDeletedAndChangesNothing)
{
    auto rules = makeStore();
    const RuleSnapshot elsewhere(rules->rules(), {}, english, "1.4", Date(1'700'000'000));
    RuleSnapshotFiles::record(elsewhere, [&] { return elsewhere; }, folder / "other");
    for (const std::string& text : std::vector<std::string> { "../other/" + elsewhere.fileName(), "../x", "0123456789ab", "" }) {
        SCOPED_TRACE(text);
        request(text);
        rules->applyRestoreRequest();
        EXPECT_FALSE(std::filesystem::exists(snapshots() / "restore-request"));
        EXPECT_EQ(settingsFile(), "");
    }
    settle();
    EXPECT_TRUE(heard.empty());

    // The helper never restores.
    request("0123456789ab");
    makeStore(false)->applyRestoreRequest();
    EXPECT_TRUE(std::filesystem::exists(snapshots() / "restore-request"));
}

} // namespace
} // namespace quorvel

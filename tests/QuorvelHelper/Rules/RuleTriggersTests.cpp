#include <gmock/gmock.h>

#include "AppSupport/RuleStore.hpp"
#include "ContextCore/Rules/RuleSnapshot.hpp"
#include "ContextStorage/RuleSnapshotFiles.hpp"
#include "Platform/Session/SystemTimeChanges.hpp"
#include "QuorvelHelper/Rules/RuleTriggers.hpp"
#include "tests/QuorvelHelper/Recording/HelperFixture.hpp"

namespace quorvel::test {
namespace {

using ::testing::ElementsAre;
using Kind = RuleTriggerKind;

struct Fired {
    Kind kind;
    std::optional<std::string> rule;
    std::optional<std::int64_t> trigger;

    bool operator==(const Fired&) const = default;
};

RuleTrigger scheduled(RuleDuration interval)
{
    RuleTrigger trigger;
    trigger.kind = Kind::schedule;
    trigger.interval = interval;
    return trigger;
}

// The rule triggers on the helper fixture's main executor and clock, over a rule store of its
// standard settings whose snapshots go to a temporary folder.
class RuleTriggersTest : public HelperTest {
protected:
    void storeSettings(const RuleSettings& settings)
    {
        const std::string encoded = *settings.encoded();
        standard->set(RuleSettings::defaultsKey, SettingsValue(Bytes(encoded.begin(), encoded.end())));
        settle();
    }

    void start()
    {
        ruleStore = std::make_shared<RuleStore>(RuleStore::Environment { standard, center, main,
            [] { return AppLanguage::Resolved::english; }, snapshots, "1.4 (212)", {} });
        triggers = RuleTriggers::make({ main, clock, center, awayEvents, ruleStore,
            [this] { return AppCalendar("en_US", zoneIdentifier); },
            [this](Kind kind, std::optional<std::string> rule, std::optional<std::int64_t> trigger)
                -> boost::asio::awaitable<void> {
                fired.push_back({ kind, std::move(rule), trigger });
                co_return;
            },
            [this](std::vector<ContextRule> rules) -> boost::asio::awaitable<void> {
                handedOn.push_back(std::move(rules));
                co_return;
            } });
        triggers->start();
        settle();
    }

    std::string zoneIdentifier = "UTC";
    std::filesystem::path snapshots = folder / "rule-snapshots";
    std::shared_ptr<RuleStore> ruleStore;
    std::shared_ptr<RuleTriggers> triggers;
    std::vector<Fired> fired;
    std::vector<std::vector<ContextRule>> handedOn;
};

TEST_F(RuleTriggersTest, TwoScheduleTriggersOfOneIntervalGetATimerEachThatFiresWithItsIndex)
{
    RuleSettings settings;
    ContextRule rule = ContextRule::newCustom("A1", AppLanguage::Resolved::english);
    rule.prompt = "{{log}}";
    rule.triggers = { scheduled(RuleDuration::fiveMinutes), scheduled(RuleDuration::fiveMinutes) };
    settings.add(rule);
    storeSettings(settings);
    start();

    const auto own = [this] {
        std::vector<Fired> ownFires;
        std::ranges::copy_if(fired, std::back_inserter(ownFires), [](const Fired& fire) { return fire.rule == "A1"; });
        return ownFires;
    };
    EXPECT_EQ(std::ranges::count(triggers->schedules(), std::string("A1"), &RuleTriggers::ScheduleKey::rule), 2);
    advance(299);
    EXPECT_TRUE(own().empty());
    advance(1);
    EXPECT_THAT(own(), ElementsAre(Fired { Kind::schedule, "A1", 0 }, Fired { Kind::schedule, "A1", 1 }));
    advance(300);
    EXPECT_EQ(own().size(), 4u);
}

TEST_F(RuleTriggersTest, SwitchingOnTheDayRuleHandsTheRulesOnAndFiresItsDayOnce)
{
    RuleSettings settings;
    settings.turnedOff = { "memory" };
    storeSettings(settings);
    start();
    EXPECT_TRUE(handedOn.empty()) << "start-up hands the first rules on itself";

    storeSettings(RuleSettings {});
    ruleStore->reload();
    settle();
    EXPECT_EQ(handedOn.size(), 1u);
    EXPECT_THAT(fired, ElementsAre(Fired { Kind::dayChanged, "memory", std::nullopt }));

    ruleStore->reload();
    settle();
    EXPECT_EQ(handedOn.size(), 1u);
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(RuleTriggersTest, TheFirstSnapshotFollowsTheBaselineAndAnUnchangedReloadWritesAndPostsNothing)
{
    start();
    const auto names = RuleSnapshotFiles::names(snapshots);
    ASSERT_EQ(names.size(), 2u);
    const auto baseline = RuleSnapshotFiles::snapshot(*RuleSnapshot::identifierFromFileName(names[0]), snapshots);
    ASSERT_TRUE(baseline);
    EXPECT_EQ(baseline->rules.size(), 6u);
    EXPECT_EQ(RuleSnapshot::identifierFromFileName(names[1]), RuleSnapshot::identifier(ruleStore->rules()));

    int posts = 0;
    const auto observer = center->addObserver(RuleStore::didChangeNotification, std::nullopt, [&](const Notification&) { ++posts; });
    standard->set("captureIntervalSeconds", SettingsValue(std::int64_t { 30 }));
    ruleStore->reload();
    settle();
    EXPECT_EQ(posts, 0);
    EXPECT_TRUE(handedOn.empty());
    EXPECT_EQ(RuleSnapshotFiles::names(snapshots).size(), 2u);

    standard->set("contextQuickJudgment", SettingsValue(false));
    settle();
    EXPECT_EQ(posts, 1);
    ASSERT_EQ(handedOn.size(), 1u);
    EXPECT_FALSE(handedOn[0].front().isOn) << "the quick rule";
    EXPECT_EQ(RuleSnapshotFiles::names(snapshots).size(), 3u);
}

TEST_F(RuleTriggersTest, ManualRunsNeedAManualTriggerAndTheDayAndWakeFireForAllRules)
{
    RuleSettings settings;
    ContextRule manual = ContextRule::newCustom("M1", AppLanguage::Resolved::english);
    RuleTrigger byHand;
    byHand.kind = Kind::manual;
    manual.triggers = { byHand };
    settings.add(manual);
    storeSettings(settings);
    start();

    for (const std::optional<std::string>& id : { std::optional<std::string>(), std::optional<std::string>("quick"),
             std::optional<std::string>("unknown"), std::optional<std::string>("M1") })
        triggers->runRule(id);
    settle();
    EXPECT_THAT(fired, ElementsAre(Fired { Kind::manual, "M1", std::nullopt }));

    fired.clear();
    awayEvents->fire({ AwayEvent::Kind::sleep, false });
    settle();
    advance(14 * 3600); // 2025-03-15 00:00 UTC
    std::erase_if(fired, [](const Fired& fire) { return fire.kind == Kind::schedule; });
    EXPECT_THAT(fired, ElementsAre(Fired { Kind::woke, std::nullopt, std::nullopt },
                           Fired { Kind::dayChanged, std::nullopt, std::nullopt }));
}

TEST_F(RuleTriggersTest, AfterATimeZoneChangeTheDayChangesAtTheNewZonesMidnight)
{
    start();
    fired.clear();
    zoneIdentifier = "Asia/Tokyo"; // 19:00 on the same date
    center->post(SystemTimeChanges::timeZoneDidChangeNotification);
    settle();
    const auto dayChanges = [this] { return std::ranges::count(fired, Fired { Kind::dayChanged, std::nullopt, std::nullopt }); };
    EXPECT_EQ(dayChanges(), 0);
    advance(5 * 3600 - 1);
    EXPECT_EQ(dayChanges(), 0);
    advance(1);
    EXPECT_EQ(dayChanges(), 1);
}

} // namespace
} // namespace quorvel::test

#include <gtest/gtest.h>

#include "AppSupport/RuleStore.hpp"
#include "Platform/SettingsFolder.hpp"
#include "Platform/UserDefaults.hpp"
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

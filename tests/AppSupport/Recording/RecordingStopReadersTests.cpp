#include "AppSupport/Recording/RecordingStopReaders.hpp"

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppSupport/AppChannel.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace quorvel {
namespace {

// The test program acts as the app; its settings and the shared suite are in a temporary folder.
class RecordingStopReadersTest : public testing::Test {
protected:
    void SetUp() override
    {
        UserDefaults::setStandard(standard);
        standard->set("workScheduleEnabled", false); // no schedule and no override: flow is off
    }
    void TearDown() override { UserDefaults::setStandard(nullptr); }

    test::TemporaryDirectory folder;
    std::shared_ptr<SettingsFolder> settings = SettingsFolder::open(folder / "settings", NotificationCenter::make());
    std::shared_ptr<UserDefaults> standard = std::make_shared<UserDefaults>(settings, "co.brenlow.quorvel");
};

TEST_F(RecordingStopReadersTest, ReadsWhyRecordingIsStoppedWithTheDefaultsOfMissingOrWrongTypedValues)
{
    const Date later = Date(Date::now().secondsSince1970() + 3600).flooredToSecond();
    const Date earlier = Date(Date::now().secondsSince1970() - 3600).flooredToSecond();
    struct Case {
        const char* what;
        std::optional<SettingsValue> enabled;
        std::optional<SettingsValue> pausedUntil;
        std::optional<SettingsValue> outsideFlow;
        std::optional<RecordingStop> expected;
    };
    const std::vector<Case> cases {
        { "recording switched off is not stopped", std::nullopt, later, false, std::nullopt },
        { "a running pause", true, later, std::nullopt, RecordingStop::paused(later) },
        { "a pause that has run out, recording outside flow", true, earlier, std::nullopt, std::nullopt },
        { "a pause that has run out, flow only", true, earlier, false, RecordingStop::flowOff(std::nullopt) },
        { "a pause end stored as text", true, "tomorrow", std::nullopt, std::nullopt },
        { "a pause end stored as a number", true, later.secondsSince1970(), false, RecordingStop::flowOff(std::nullopt) },
        { "outside flow stored as text counts as on", true, std::nullopt, "no", std::nullopt },
        { "flow only while flow is off", true, std::nullopt, false, RecordingStop::flowOff(std::nullopt) },
    };
    const auto shared = AppChannel::sharedDefaults();
    ASSERT_TRUE(shared);
    const auto store = [](UserDefaults& defaults, std::string_view key, const std::optional<SettingsValue>& value) {
        if (value)
            defaults.set(key, *value);
        else
            defaults.removeObject(key);
    };
    for (const auto& test : cases) {
        store(*standard, "recordingEnabled", test.enabled);
        store(*shared, "recordingPausedUntil", test.pausedUntil);
        store(*standard, "recordsOutsideFlow", test.outsideFlow);
        EXPECT_EQ(readRecordingStop(), test.expected) << test.what;
    }

    standard->removeObject("recordsOutsideFlow");
    EXPECT_TRUE(readRecordsOutsideFlow());
    shared->set("recordingPausedUntil", later);
    EXPECT_EQ(readRecordingPausedUntil(), later);
    shared->set("recordingPausedUntil", 12);
    EXPECT_EQ(readRecordingPausedUntil(), std::nullopt);
}

TEST(SensitiveAppNames, AreTheSixteenLowerCaseNames)
{
    const auto& names = sensitiveAppNames();
    EXPECT_EQ(names.size(), 16u);
    for (const auto& name : { "1password", "keychain access", "yubico authenticator", "proton pass", "keepassxc" })
        EXPECT_TRUE(names.contains(name)) << name;
    EXPECT_FALSE(names.contains("1Password")); // an exact test: callers lower-case first
    for (const auto& name : names)
        EXPECT_TRUE(std::ranges::none_of(name, [](unsigned char c) { return std::isupper(c); })) << name;
}

} // namespace
} // namespace quorvel

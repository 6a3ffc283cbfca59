#include "CapturePolicy/CaptureSettings.hpp"

#include "CapturePolicy/FlowOverride.hpp"
#include "CapturePolicy/RecordingPause.hpp"
#include "CapturePolicy/WorkSchedule.hpp"
#include "Foundation/Json.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "tests/support/TemporaryDirectory.hpp"

#include <fstream>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

constexpr const char* appDomain = "co.brenlow.quorvel";
constexpr const char* helperDomain = "co.brenlow.quorvel.helper";

class CaptureSettingsTest : public testing::Test {
protected:
    const test::TemporaryDirectory root;

    std::shared_ptr<SettingsFolder> openFolder() const
    {
        return SettingsFolder::open(root / "settings", NotificationCenter::make());
    }
    // The settings as another process would read them: a folder of its own, reading the files.
    UserDefaults reread(const char* domain) const { return UserDefaults(openFolder(), domain); }

    void writeFile(const char* domain, const std::string& json) const
    {
        std::ofstream(root / "settings" / (std::string(domain) + ".json")) << json;
    }

    std::shared_ptr<SettingsFolder> folder = openFolder();
    UserDefaults app { folder, appDomain };
    UserDefaults shared { folder, helperDomain };
};

TEST_F(CaptureSettingsTest, DefaultsWhenNothingIsStored)
{
    EXPECT_EQ(CaptureSettings::blocklist(app), CaptureBlocklist());
    EXPECT_FALSE(CaptureSettings::recordingEnabled(app));
    EXPECT_TRUE(CaptureSettings::recordsOutsideFlow(app));
    EXPECT_EQ(CaptureSettings::recordingPausedUntil(shared), std::nullopt);
    EXPECT_EQ(CaptureSettings::menuBarOptions(app), MenuBarAppearance::Options {});
}

TEST_F(CaptureSettingsTest, ReadsWhatTheAppStores)
{
    app.set("blockedAppBundleIDs", std::vector<std::string> { "Com.Example.Chat" });
    app.set("blockedDomains", std::vector<std::string> { "Example.com." });
    app.set("recordingEnabled", true);
    app.set("recordsOutsideFlow", false);
    app.set("menuBarShowsCount", false);
    app.set("menuBarDimsOutsideFlow", false);
    const UserDefaults helperView = reread(appDomain);
    EXPECT_EQ(CaptureSettings::blocklist(helperView), CaptureBlocklist({ "Com.Example.Chat" }, { "Example.com." }));
    EXPECT_TRUE(CaptureSettings::recordingEnabled(helperView));
    EXPECT_FALSE(CaptureSettings::recordsOutsideFlow(helperView));
    MenuBarAppearance::Options expected;
    expected.showsCount = false;
    expected.dimsOutsideFlow = false;
    EXPECT_EQ(CaptureSettings::menuBarOptions(helperView), expected);
}

TEST_F(CaptureSettingsTest, MistypedValuesReadAsTheirDefaults)
{
    writeFile(appDomain,
        R"({"blockedAppBundleIDs":["a",1],"blockedDomains":"example.com","recordsOutsideFlow":0,)"
        R"("menuBarShowsMark":"NO","menuBarShowsCount":0,"recordingEnabled":"YES"})");
    const UserDefaults stored = reread(appDomain);
    EXPECT_EQ(CaptureSettings::blocklist(stored), CaptureBlocklist());
    EXPECT_TRUE(CaptureSettings::recordsOutsideFlow(stored));
    EXPECT_EQ(CaptureSettings::menuBarOptions(stored), MenuBarAppearance::Options {});
    // The recording switch reads as the system's Bool lookup always has: "YES" is on.
    EXPECT_TRUE(CaptureSettings::recordingEnabled(stored));

    writeFile(helperDomain, R"({"recordingPausedUntil":1717401600})");
    EXPECT_EQ(CaptureSettings::recordingPausedUntil(reread(helperDomain)), std::nullopt);
}

TEST_F(CaptureSettingsTest, PauseEndsRoundTripExactly)
{
    for (const Date until : { RecordingPause::indefiniteDate, Date(1717401600.123456789), Date(1717401600.1),
             Date::fromReferenceSeconds(86400.5) }) {
        CaptureSettings::setRecordingPausedUntil(shared, until);
        EXPECT_EQ(CaptureSettings::recordingPausedUntil(reread(helperDomain)), until)
            << shortestDecimalText(until.secondsSince1970());
    }
    CaptureSettings::setRecordingPausedUntil(shared, std::nullopt);
    EXPECT_EQ(CaptureSettings::recordingPausedUntil(reread(helperDomain)), std::nullopt);
}

TEST_F(CaptureSettingsTest, CaptureIsHeldUntilAnEndAtMostAMinuteAhead)
{
    const Date now(1'717'401'600);
    EXPECT_FALSE(CaptureSettings::isCaptureHeld(shared, now));
    const std::pair<double, bool> cases[] = { { 15, true }, { 60, true }, { 0, false }, { -5, false }, { 61, false } };
    for (const auto& [ahead, held] : cases) {
        CaptureSettings::setCaptureHeldUntil(shared, now.adding(ahead));
        EXPECT_EQ(CaptureSettings::isCaptureHeld(reread(helperDomain), now), held) << ahead;
    }
    CaptureSettings::setCaptureHeldUntil(shared, std::nullopt);
    EXPECT_FALSE(CaptureSettings::isCaptureHeld(reread(helperDomain), now));
}

TEST_F(CaptureSettingsTest, StoredOverrideAndScheduleRoundTripAsData)
{
    // Structures are stored as JSON data; another process reads back the same values.
    const FlowOverride flowOverride = FlowOverride::off(Date(1717401600.123456789));
    shared.set("flowOverride", SettingsValue(flowOverride.jsonData()));
    WorkSchedule schedule = WorkSchedule::standard();
    schedule[2].breaks = { { 720, 780 } };
    app.set("workSchedule", SettingsValue(schedule.jsonData()));
    EXPECT_EQ(FlowOverride::fromJsonData(*reread(helperDomain).data("flowOverride")), flowOverride);
    EXPECT_EQ(WorkSchedule::fromJsonData(*reread(appDomain).data("workSchedule")), schedule);
}

} // namespace
} // namespace quorvel

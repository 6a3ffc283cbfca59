#include "QuorvelHelper/Recording/RecordingSettings.hpp"

#include "tests/QuorvelHelper/Recording/HelperFixture.hpp"

namespace quorvel {
namespace {

using RecordingSettingsTest = test::HelperTest;

TEST_F(RecordingSettingsTest, NumbersOutsideTheirChoicesReadAsTheDefault)
{
    struct Case {
        std::optional<SettingsValue> stored;
        int interval;
        int autoOffHours;
    };
    for (const auto& [stored, interval, hours] : std::vector<Case> {
             { std::nullopt, 10, 3 },
             { SettingsValue(15), 10, 3 },
             { SettingsValue(60), 60, 3 },
             { SettingsValue(5), 5, 3 },
             { SettingsValue(0), 10, 0 },
             { SettingsValue(4), 10, 4 },
             { SettingsValue(-1), 10, 3 },
             { SettingsValue("60"), 10, 3 },
         }) {
        for (const auto key : { RecordingSettings::captureIntervalKey, RecordingSettings::flowAutoOffHoursKey }) {
            if (stored)
                standard->set(key, *stored);
            else
                standard->removeObject(key);
        }
        EXPECT_EQ(RecordingSettings::captureInterval(), interval);
        EXPECT_EQ(RecordingSettings::flowAutoOffHours(), hours);
    }
}

TEST_F(RecordingSettingsTest, OnlyARunningPauseOfEnabledRecordingStops)
{
    enableRecording();
    shared()->set("recordingPausedUntil", SettingsValue(at(-60)));
    EXPECT_EQ(RecordingSettings::activePauseEnd(at(0)), std::nullopt);
    EXPECT_FALSE(RecordingSettings::isRecordingStopped(at(0)));

    shared()->set("recordingPausedUntil", SettingsValue(at(600)));
    EXPECT_EQ(RecordingSettings::activePauseEnd(at(0)), at(600));
    EXPECT_EQ(RecordingSettings::recordingStop(at(0)), RecordingStop::paused(at(600)));

    enableRecording(false);
    EXPECT_EQ(RecordingSettings::activePauseEnd(at(0)), std::nullopt);
    EXPECT_FALSE(RecordingSettings::isRecordingStopped(at(0)));
}

TEST_F(RecordingSettingsTest, PausingAndResuming)
{
    enableRecording();
    RecordingSettings::setRecordingPause(RecordingPause::Option::hours(2), at(0));
    EXPECT_EQ(RecordingSettings::pausedUntil(), at(7200));
    EXPECT_TRUE(RecordingSettings::resumeRecording(at(0)));
    EXPECT_EQ(RecordingSettings::pausedUntil(), std::nullopt);
    EXPECT_FALSE(RecordingSettings::resumeRecording(at(0)));
}

TEST_F(RecordingSettingsTest, ResumingLeavesRecordingThatIsOffOutsideFlowAndAStalePauseAlone)
{
    enableRecording();
    standard->set("recordsOutsideFlow", SettingsValue(false));
    standard->set("workScheduleEnabled", SettingsValue(false));
    shared()->set("recordingPausedUntil", SettingsValue(at(-60)));
    ASSERT_EQ(RecordingSettings::recordingStop(at(0)).value().kind, RecordingStop::Kind::flowOff);
    EXPECT_FALSE(RecordingSettings::resumeRecording(at(0)));
    EXPECT_EQ(RecordingSettings::pausedUntil(), at(-60));
}

} // namespace
} // namespace quorvel

#include "CapturePolicy/FlowMode.hpp"
#include "CapturePolicy/RecordingPause.hpp"
#include "CapturePolicy/RecordingStop.hpp"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using Option = RecordingPause::Option;
using Phase = FlowState::Phase;
using Resolved = AppLanguage::Resolved;

class RecordingPauseTest : public testing::Test {
protected:
    AppCalendar calendar { "en_US", "Europe/Berlin" };

    Date at(int month, int day, int hour, int minute = 0) const
    {
        return *calendar.date({ 2024, month, day, hour, minute, 0 });
    }
    std::string status(Date until, Date now, Resolved language = Resolved::english, std::string_view timeLocale = "en_GB") const
    {
        return RecordingPause::statusText(until, now, calendar, language, timeLocale);
    }
};

TEST_F(RecordingPauseTest, OptionGroups)
{
    const std::vector<std::vector<Option>> expected {
        { Option::minutes(5), Option::minutes(10), Option::minutes(30) },
        { Option::hours(1), Option::hours(2), Option::hours(6), Option::hours(12) },
        { Option::days(1) },
        { Option::indefinite() },
    };
    EXPECT_EQ(RecordingPause::optionGroups(), expected);
    EXPECT_EQ(Option::minutes(30).title(Resolved::english), "For 30 min");
    EXPECT_EQ(Option::hours(2).title(Resolved::korean), "2시간 동안");
    EXPECT_EQ(Option::days(1).title(Resolved::english), "For 1 day");
    EXPECT_EQ(Option::days(1).title(Resolved::korean), "1일 동안");
    EXPECT_EQ(Option::indefinite().title(Resolved::english), "Until I resume");
    EXPECT_NE(Option::minutes(5), Option::hours(5));
}

TEST_F(RecordingPauseTest, EndDatesAndStatusLines)
{
    const Date morning = at(6, 3, 10);
    EXPECT_EQ(Option::minutes(30).endDate(morning), at(6, 3, 10, 30));
    EXPECT_EQ(Option::hours(12).endDate(morning), at(6, 3, 22));
    EXPECT_EQ(status(Option::minutes(30).endDate(morning), morning), "Recording paused until 10:30");

    const Date lateEvening = at(6, 3, 23, 50);
    EXPECT_EQ(status(Option::minutes(30).endDate(lateEvening), lateEvening), "Recording paused until tomorrow 00:20");
    EXPECT_EQ(status(Option::days(1).endDate(morning), morning), "Recording paused until tomorrow 10:00");
    EXPECT_EQ(status(Option::days(1).endDate(morning), morning, Resolved::korean, "ko_KR"), "내일 오전 10:00까지 기록 일시정지");
    EXPECT_EQ(status(Option::hours(6).endDate(morning), morning, Resolved::english, "en_US"), "Recording paused until 4:00\u202FPM");

    // A day is 86400 seconds: across a clock change the end's clock time moves by an hour.
    EXPECT_EQ(status(Option::days(1).endDate(at(3, 30, 10)), at(3, 30, 10)), "Recording paused until tomorrow 11:00");
    EXPECT_EQ(status(Option::days(1).endDate(at(10, 26, 10)), at(10, 26, 10)), "Recording paused until tomorrow 09:00");

    EXPECT_EQ(Option::indefinite().endDate(morning), RecordingPause::indefiniteDate);
    EXPECT_EQ(status(RecordingPause::indefiniteDate, morning), "Recording paused");
    EXPECT_EQ(RecordingPause::indefiniteDate.secondsSinceReferenceDate(), 63113904000.0);
}

TEST_F(RecordingPauseTest, IsActive)
{
    const Date now = at(6, 3, 10);
    EXPECT_TRUE(RecordingPause::isActive(now.adding(1), now));
    EXPECT_FALSE(RecordingPause::isActive(now, now));
    EXPECT_FALSE(RecordingPause::isActive(now.adding(-1), now));
    EXPECT_FALSE(RecordingPause::isActive(std::nullopt, now));
    EXPECT_TRUE(RecordingPause::isActive(RecordingPause::indefiniteDate, now));
}

TEST_F(RecordingPauseTest, RecordingStopPrecedence)
{
    const Date now = at(6, 3, 12, 30); // Monday
    const Date pauseEnd = now.adding(600);
    const FlowState on { Phase::on, false, at(6, 3, 18) };
    const FlowState onBreak { Phase::onBreak, false, at(6, 3, 18), at(6, 3, 13) };
    const FlowState manualOff { Phase::off, true, std::nullopt, std::nullopt, at(6, 4, 9) };
    const FlowState scheduleOff {}; // work schedule switched off, no override
    struct Case {
        const char* name;
        bool enabled;
        std::optional<Date> pausedUntil;
        FlowState flow;
        bool recordsOutsideFlow;
        std::optional<RecordingStop> expected;
    };
    const std::vector<Case> cases {
        { "switched off, pause running", false, pauseEnd, onBreak, false, std::nullopt },
        { "switched off", false, std::nullopt, manualOff, false, std::nullopt },
        { "pause running", true, pauseEnd, on, true, RecordingStop::paused(pauseEnd) },
        { "pause before flow", true, pauseEnd, onBreak, false, RecordingStop::paused(pauseEnd) },
        { "paused until resumed", true, RecordingPause::indefiniteDate, on, true,
            RecordingStop::paused(RecordingPause::indefiniteDate) },
        { "pause ending now", true, now, on, false, std::nullopt },
        { "pause over", true, now.adding(-1), onBreak, false, RecordingStop::flowOff(at(6, 3, 13)) },
        { "outside flow recorded", true, std::nullopt, manualOff, true, std::nullopt },
        { "flow on", true, std::nullopt, on, false, std::nullopt },
        { "on a break", true, std::nullopt, onBreak, false, RecordingStop::flowOff(at(6, 3, 13)) },
        { "manual off", true, std::nullopt, manualOff, false, RecordingStop::flowOff(at(6, 4, 9)) },
        { "schedule off", true, std::nullopt, scheduleOff, false, RecordingStop::flowOff(std::nullopt) },
    };
    for (const Case& testCase : cases)
        EXPECT_EQ(RecordingStop::current(
                      testCase.enabled, testCase.pausedUntil, testCase.flow, testCase.recordsOutsideFlow, now),
            testCase.expected)
            << testCase.name;
}

TEST_F(RecordingPauseTest, ManualOffStopsUntilTheNextWorkingPeriod)
{
    // Flow switched off by hand during working time: recording resumes when the next period starts.
    const Date now = at(6, 3, 10);
    const FlowState flow = FlowMode::state(WorkSchedule::standard(), FlowOverride::off(at(6, 3, 18)), now, calendar);
    EXPECT_EQ(RecordingStop::current(true, std::nullopt, flow, false, now), RecordingStop::flowOff(at(6, 4, 9)));
}

} // namespace
} // namespace quorvel

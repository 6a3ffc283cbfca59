#include "CapturePolicy/DecodingError.hpp"
#include "CapturePolicy/FlowMode.hpp"

#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using Phase = FlowState::Phase;
using Resolved = AppLanguage::Resolved;

// Monday to Friday, 09:00 to 18:00, optionally with a break from 12:00 to 13:00. The week of
// Monday 3 June 2024, in Berlin.
WorkSchedule officeHours(bool withLunch = false)
{
    WorkSchedule schedule = WorkSchedule::standard();
    if (withLunch)
        for (int weekday = 2; weekday <= 6; ++weekday)
            schedule[weekday].breaks = { { 720, 780 } };
    return schedule;
}

class FlowModeTest : public testing::Test {
protected:
    AppCalendar calendar { "en_US", "Europe/Berlin" };

    Date at(int day, int hour, int minute = 0) const { return *calendar.date({ 2024, 6, day, hour, minute, 0 }); }

    FlowState state(
        const std::optional<WorkSchedule>& schedule, const std::optional<FlowOverride>& flowOverride, Date now) const
    {
        return FlowMode::state(schedule, flowOverride, now, calendar);
    }
};

TEST_F(FlowModeTest, MondayMorningIsAutomaticFlow)
{
    const Date now = at(3, 10);
    const FlowState flow = state(officeHours(), std::nullopt, now);
    EXPECT_EQ(flow, (FlowState { Phase::on, false, at(3, 18) }));
    EXPECT_TRUE(flow.isOn());
    EXPECT_EQ(flow.untilDate(), at(3, 18));
    EXPECT_EQ(flow.statusText(now, calendar, Resolved::english, "en_GB"), "Flow on until 18:00");
    // The time as the app writes times in the user's region: twelve hours in the United States.
    EXPECT_EQ(flow.statusText(now, calendar, Resolved::english, "en_US"), "Flow on until 6:00\u202FPM");
    EXPECT_EQ(flow.statusText(now, calendar, Resolved::korean, "ko_KR"), "오후 6:00까지 몰입");
    EXPECT_EQ(FlowOverride::toggling(flow, now), FlowOverride::off(at(3, 18)));
}

TEST_F(FlowModeTest, LunchBreak)
{
    const Date now = at(3, 12, 30);
    const FlowState flow = state(officeHours(true), std::nullopt, now);
    EXPECT_EQ(flow, (FlowState { Phase::onBreak, false, at(3, 18), at(3, 13) }));
    EXPECT_TRUE(flow.isOn());
    EXPECT_EQ(flow.untilDate(), at(3, 13));
    EXPECT_EQ(flow.statusText(now, calendar, Resolved::english, "en_GB"), "On a break until 13:00");
    EXPECT_EQ(FlowOverride::toggling(flow, now), FlowOverride::off(at(3, 18)));
}

TEST_F(FlowModeTest, ManualOffDuringWorkingTime)
{
    const Date now = at(3, 10);
    const FlowState flow = state(officeHours(), FlowOverride::off(at(3, 18)), now);
    EXPECT_EQ(flow, (FlowState { Phase::off, true, std::nullopt, std::nullopt, at(4, 9) }));
    EXPECT_EQ(flow.statusText(now, calendar, Resolved::english, "en_GB"), "Flow off until tomorrow 09:00");
    EXPECT_EQ(FlowOverride::toggling(flow, now), std::nullopt);
    // At its end, and outside working time, the off override no longer applies.
    EXPECT_EQ(state(officeHours(), FlowOverride::off(at(3, 10)), now), (FlowState { Phase::on, false, at(3, 18) }));
    EXPECT_EQ(state(officeHours(), FlowOverride::off(at(4, 12)), at(3, 20)),
        (FlowState { Phase::off, false, std::nullopt, std::nullopt, at(4, 9) }));
}

TEST_F(FlowModeTest, EndOfTheWorkingDay)
{
    const Date now = at(3, 18);
    const FlowState flow = state(officeHours(), std::nullopt, now);
    EXPECT_EQ(flow, (FlowState { Phase::off, false, std::nullopt, std::nullopt, at(4, 9) }));
    EXPECT_EQ(flow.statusText(now, calendar, Resolved::english, "en_GB"), "Flow off until tomorrow 09:00");
    EXPECT_EQ(flow.statusText(now, calendar, Resolved::korean, "ko_KR"), "내일 오전 9:00까지 몰입 꺼짐");
    EXPECT_EQ(FlowOverride::toggling(flow, now), FlowOverride::on(now));
}

TEST_F(FlowModeTest, FridayEveningOverrideLastsUntilMonday)
{
    const auto overrideOn = FlowOverride::on(at(7, 19));
    const FlowState friday = state(officeHours(), overrideOn, at(7, 20));
    EXPECT_EQ(friday, (FlowState { Phase::on, true }));
    EXPECT_EQ(friday.untilDate(), std::nullopt);
    EXPECT_EQ(friday.statusText(at(7, 20), calendar, Resolved::english, "en_GB"), "Flow on");
    EXPECT_EQ(FlowOverride::toggling(friday, at(7, 20)), std::nullopt);
    EXPECT_EQ(state(officeHours(), overrideOn, at(9, 23)), (FlowState { Phase::on, true }));
    // The schedule takes over at the next start: automatic on Monday, off after work.
    EXPECT_EQ(state(officeHours(), overrideOn, at(10, 9)), (FlowState { Phase::on, false, at(10, 18) }));
    EXPECT_EQ(state(officeHours(), overrideOn, at(10, 18, 30)),
        (FlowState { Phase::off, false, std::nullopt, std::nullopt, at(11, 9) }));
}

TEST_F(FlowModeTest, OnOverrideMadeInWorkingTimeEndsWithIt)
{
    // Turned on (redundantly) during a break: ignored once working time is over.
    const auto overrideOn = FlowOverride::on(at(3, 12, 30));
    EXPECT_EQ(state(officeHours(true), overrideOn, at(3, 19)),
        (FlowState { Phase::off, false, std::nullopt, std::nullopt, at(4, 9) }));
}

TEST_F(FlowModeTest, SaturdayWaitsForMonday)
{
    const Date now = at(8, 10);
    const FlowState flow = state(officeHours(), std::nullopt, now);
    EXPECT_EQ(flow, (FlowState { Phase::off, false, std::nullopt, std::nullopt, at(10, 9) }));
    EXPECT_EQ(flow.statusText(now, calendar, Resolved::english, "en_GB"), "Flow off until Monday 09:00");
    EXPECT_EQ(flow.statusText(now, calendar, Resolved::korean, "ko_KR"), "월요일 오전 9:00까지 몰입 꺼짐");
}

TEST_F(FlowModeTest, WithoutSchedule)
{
    const Date now = at(3, 10);
    EXPECT_EQ(state(std::nullopt, FlowOverride::on(Date(0)), now), (FlowState { Phase::on, true }));
    EXPECT_EQ(state(std::nullopt, FlowOverride::off(at(20, 0)), now), FlowState {});
    EXPECT_EQ(state(std::nullopt, std::nullopt, now), FlowState {});
    EXPECT_EQ(FlowState {}.statusText(now, calendar, Resolved::english, "en_GB"), "Flow off");
    EXPECT_EQ(FlowState {}.untilDate(), std::nullopt);
}

TEST_F(FlowModeTest, ScheduleWithoutWorkdays)
{
    const WorkSchedule none;
    const Date now = at(3, 10);
    EXPECT_EQ(state(none, std::nullopt, now), FlowState {});
    // An on override then never expires.
    EXPECT_EQ(state(none, FlowOverride::on(at(1, 0)), now), (FlowState { Phase::on, true }));
}

TEST_F(FlowModeTest, WorkingTimeThatNeverEndsCountsAsOutside)
{
    WorkSchedule always;
    for (WorkSchedule::Day& day : always.days)
        day = { true, 0, 1440, {} };
    EXPECT_EQ(state(always, std::nullopt, at(3, 10)), FlowState {});
    EXPECT_EQ(state(always, FlowOverride::on(at(3, 9)), at(3, 10)), FlowState {});
}

TEST_F(FlowModeTest, StatusTexts)
{
    const Date now = at(3, 10);
    const auto text = [&](const FlowState& flow) { return flow.statusText(now, calendar, Resolved::english, "en_GB"); };
    EXPECT_EQ(text({ Phase::off, false, std::nullopt, std::nullopt, at(3, 13) }), "Flow off until 13:00");
    EXPECT_EQ(text({ Phase::on, false, at(4, 2) }), "Flow on until tomorrow 02:00");
    EXPECT_EQ(text({ Phase::on, false, at(6, 18) }), "Flow on until Thursday 18:00");
    EXPECT_EQ(text({ Phase::on, false }), "Flow on");
    EXPECT_EQ(text({ Phase::on, true, at(3, 18) }), "Flow on");
    EXPECT_EQ(text({ Phase::onBreak, false, at(3, 18) }), "On a break");
    EXPECT_EQ(text({ Phase::onBreak, false, at(3, 18), at(4, 0, 30) }), "On a break until tomorrow 00:30");
    EXPECT_EQ(text({ Phase::onBreak, false, at(3, 18), at(5, 13) }), "On a break until Wednesday 13:00");
    EXPECT_EQ(text({ Phase::off, false, std::nullopt, std::nullopt, at(10, 9) }), "Flow off until Monday 09:00");
}

TEST_F(FlowModeTest, SettingAWantedState)
{
    const WorkSchedule schedule = officeHours(true);
    const auto set = [&](bool on, Date now, std::optional<FlowOverride> current) {
        return FlowOverride::setting(on, now, schedule, current, calendar);
    };
    // Already as wanted: the stored override stays, whatever it is (on a break counts as on).
    EXPECT_EQ(set(true, at(3, 12, 30), std::nullopt), std::nullopt);
    EXPECT_EQ(set(true, at(3, 12, 30), FlowOverride::on(at(1, 0))), FlowOverride::on(at(1, 0)));
    EXPECT_EQ(set(false, at(3, 20), FlowOverride::off(at(1, 0))), FlowOverride::off(at(1, 0)));
    // Otherwise the toggle of the current state.
    EXPECT_EQ(set(false, at(3, 10), std::nullopt), FlowOverride::off(at(3, 18)));
    EXPECT_EQ(set(true, at(3, 20), std::nullopt), FlowOverride::on(at(3, 20)));
    EXPECT_EQ(set(true, at(3, 10), FlowOverride::off(at(3, 18))), std::nullopt);
}

TEST_F(FlowModeTest, RenewingAndAutomaticSwitchOff)
{
    const Date now = at(3, 20);
    const FlowState manualOn { Phase::on, true };
    const FlowState automaticOn { Phase::on, false, at(3, 18) };
    EXPECT_EQ(FlowOverride::renewing(manualOn, now), FlowOverride::on(now));
    EXPECT_EQ(FlowOverride::renewing(automaticOn, now), std::nullopt);
    EXPECT_EQ(FlowOverride::renewing(FlowState { Phase::off, true }, now), std::nullopt);

    const Date away = at(3, 21);
    EXPECT_EQ(manualOn.autoOffDate(away, 3 * 3600, false), away.adding(3 * 3600));
    EXPECT_EQ(manualOn.autoOffDate(away, 0, false), std::nullopt);
    EXPECT_EQ(manualOn.autoOffDate(away, 3600, true), std::nullopt);
    EXPECT_EQ(manualOn.autoOffDate(std::nullopt, 3600, false), std::nullopt);
    EXPECT_EQ(automaticOn.autoOffDate(away, 3600, false), std::nullopt);
}

TEST(FlowOverrideJson, StoredForm)
{
    EXPECT_EQ(FlowOverride::fromJsonData(bytesOf(R"({"on":{"since":0}})")),
        FlowOverride::on(Date(Date::referenceDateOffset)));
    EXPECT_EQ(FlowOverride::fromJsonData(bytesOf(R"({"off":{"until":86400.5}})")),
        FlowOverride::off(Date::fromReferenceSeconds(86400.5)));
    EXPECT_EQ(textOf(FlowOverride::on(Date::fromReferenceSeconds(0)).jsonData()), R"({"on":{"since":0}})");
    EXPECT_EQ(
        textOf(FlowOverride::off(Date::fromReferenceSeconds(86400.5)).jsonData()), R"({"off":{"until":86400.5}})");
    // Unknown keys are ignored at both levels.
    EXPECT_EQ(FlowOverride::fromJsonData(bytesOf(R"({"v":1,"off":{"until":5,"by":"phone"}})")),
        FlowOverride::off(Date::fromReferenceSeconds(5)));
}

TEST(FlowOverrideJson, RefusesBadData)
{
    for (const char* text : { R"({"on":{"since":0},"off":{"until":0}})", "{}", R"({"onn":{"since":0}})" }) {
        try {
            FlowOverride::fromJsonData(bytesOf(text));
            ADD_FAILURE() << text << " decoded";
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.code(), DecodingError::Code::typeMismatch);
            EXPECT_STREQ(error.what(), "Invalid number of keys found, expected one.");
        }
    }
    for (const char* text : { "", "[]", "null", R"({"on":null})", R"({"on":{}})", R"({"on":{"until":1}})",
             R"({"off":{"until":"1"}})", R"({"off":{"until":null}})", R"({"on":5})", R"({"on":{"since":1e999}})" })
        EXPECT_THROW(FlowOverride::fromJsonData(bytesOf(text)), JsonError) << text;
}

TEST(FlowOverrideJson, DatesRoundTripExactly)
{
    std::mt19937_64 random(2024);
    std::uniform_real_distribution<double> seconds(Date::referenceDateOffset, 4102444800.0); // 2001 to 2100
    for (int index = 0; index < 2000; ++index) {
        const Date date(seconds(random));
        for (const FlowOverride flowOverride : { FlowOverride::on(date), FlowOverride::off(date) })
            ASSERT_EQ(FlowOverride::fromJsonData(flowOverride.jsonData()), flowOverride)
                << textOf(flowOverride.jsonData()) << " from " << date.secondsSince1970();
    }
    const Date farFuture = Date::fromReferenceSeconds(63113904000.0);
    EXPECT_EQ(FlowOverride::fromJsonData(FlowOverride::off(farFuture).jsonData()), FlowOverride::off(farFuture));
}

} // namespace
} // namespace quorvel

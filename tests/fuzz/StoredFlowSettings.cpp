// The stored work schedule and flow override are read from settings files that any process of
// the user, or the user, can write: decoding takes any bytes and either answers or throws
// JsonError, and whatever decodes can be computed with.
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "CapturePolicy/FlowMode.hpp"
#include "CapturePolicy/MenuBarAppearance.hpp"
#include "CapturePolicy/RecordingStop.hpp"
#include "Foundation/Json.hpp"
#include "tests/fuzz/FuzzRequire.hpp"

namespace {

using namespace quorvel;

template <class Value> std::optional<Value> decoded(ByteView data)
{
    try {
        return Value::fromJsonData(data);
    } catch (const JsonError&) {
        return std::nullopt;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const AppCalendar calendar("en_US", "Europe/Berlin");
    const Date now(1717408800); // Monday 3 June 2024, 12:00 in Berlin
    const ByteView bytes(data, size);

    if (const auto schedule = decoded<WorkSchedule>(bytes)) {
        require(WorkSchedule::fromJsonData(schedule->jsonData()) == *schedule);
        schedule->summaryGroups(2, AppLanguage::Resolved::korean);
        for (const WorkSchedule::Day& day : schedule->days) {
            day.suggestedBreak();
            day.clampedBreaks();
        }
        for (const auto& flowOverride :
            { std::optional<FlowOverride>(), std::optional(FlowOverride::on(now.adding(-7200))),
                std::optional(FlowOverride::off(now.adding(3600))) }) {
            const FlowState state = FlowMode::state(schedule, flowOverride, now, calendar);
            state.statusText(now, calendar, AppLanguage::Resolved::english, "en_US");
            RecordingStop::current(true, std::nullopt, state, false, now);
        }
    }

    if (const auto flowOverride = decoded<FlowOverride>(bytes)) {
        const auto again = FlowOverride::fromJsonData(flowOverride->jsonData());
        // Dates from 2001 on are written and read back exactly.
        if (flowOverride->date().secondsSinceReferenceDate() >= 0)
            require(again == *flowOverride);
        for (const auto& schedule : { std::optional(WorkSchedule::standard()), std::optional<WorkSchedule>() }) {
            const FlowState state = FlowMode::state(schedule, flowOverride, now, calendar);
            state.statusText(now, calendar, AppLanguage::Resolved::korean, "ko_KR");
            FlowOverride::toggling(state, now);
            state.autoOffDate(flowOverride->date(), 3600, false);
        }
    }
    return 0;
}

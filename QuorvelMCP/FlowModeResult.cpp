#include "QuorvelMCP/FlowModeResult.hpp"

#include "QuorvelMCP/ResultText.hpp"

namespace quorvel {
namespace {

std::optional<std::string> text(const std::optional<Date>& date, const AppCalendar& calendar)
{
    if (!date)
        return std::nullopt;
    return ResultText::dateTime(*date, calendar);
}

} // namespace

FlowModeResult::FlowModeResult(const FlowState& flowState, const AppCalendar& calendar)
{
    switch (flowState.phase) {
    case FlowState::Phase::off:
        state = "off";
        nextStart = text(flowState.nextStart, calendar);
        break;
    case FlowState::Phase::on:
        state = "on";
        if (!flowState.isManual)
            endsAt = text(flowState.endsAt, calendar);
        break;
    case FlowState::Phase::onBreak:
        state = "break";
        breakEndsAt = text(flowState.breakEndsAt, calendar);
        break;
    }
}

Json FlowModeResult::json() const
{
    Json result { { "state", state } };
    if (endsAt)
        result["ends_at"] = *endsAt;
    if (breakEndsAt)
        result["break_ends_at"] = *breakEndsAt;
    if (nextStart)
        result["next_start"] = *nextStart;
    return result;
}

} // namespace quorvel

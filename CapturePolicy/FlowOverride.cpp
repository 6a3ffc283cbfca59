#include "CapturePolicy/FlowOverride.hpp"

#include "CapturePolicy/DecodingError.hpp"
#include "CapturePolicy/FlowMode.hpp"
#include "CapturePolicy/WorkSchedule.hpp"
#include "Foundation/Json.hpp"

namespace quorvel {
namespace {

using Phase = FlowState::Phase;

constexpr std::string_view keyOf(FlowOverride::Kind kind)
{
    return kind == FlowOverride::Kind::on ? "on" : "off";
}
constexpr std::string_view dateKeyOf(FlowOverride::Kind kind)
{
    return kind == FlowOverride::Kind::on ? "since" : "until";
}

} // namespace

std::optional<FlowOverride> FlowOverride::toggling(const FlowState& state, Date now)
{
    if (state.isManual)
        return std::nullopt;
    if (state.phase == Phase::off)
        return on(now);
    if (state.endsAt)
        return off(*state.endsAt);
    return std::nullopt;
}

std::optional<FlowOverride> FlowOverride::setting(bool wanted, Date now, const std::optional<WorkSchedule>& schedule,
    const std::optional<FlowOverride>& current, const AppCalendar& calendar)
{
    const FlowState state = FlowMode::state(schedule, current, now, calendar);
    if (state.isOn() == wanted)
        return current;
    return toggling(state, now);
}

std::optional<FlowOverride> FlowOverride::renewing(const FlowState& state, Date now)
{
    if (state.phase == Phase::on && state.isManual)
        return on(now);
    return std::nullopt;
}

Bytes FlowOverride::jsonData() const
{
    const Json json { { std::string(keyOf(kind_)),
        { { std::string(dateKeyOf(kind_)), date_.secondsSinceReferenceDate() } } } };
    return bytesOf(canonicalJson(json));
}

FlowOverride FlowOverride::fromJsonData(ByteView data)
{
    const Json json = parseJson(textOf(data));
    const JsonObjectReader root(json, "flowOverride");
    const bool hasOn = root.find("on") != nullptr;
    const bool hasOff = root.find("off") != nullptr;
    if (hasOn == hasOff)
        throw DecodingError(DecodingError::Code::typeMismatch, "", "Invalid number of keys found, expected one.");
    const Kind kind = hasOn ? Kind::on : Kind::off;
    const double seconds = root.object(keyOf(kind)).number(dateKeyOf(kind));
    return FlowOverride(kind, Date::fromReferenceSeconds(seconds));
}

} // namespace quorvel

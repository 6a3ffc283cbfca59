#include "AppSupport/AppChannel.hpp"

#include "CapturePolicy/FlowMode.hpp"
#include "Foundation/Json.hpp"
#include "Foundation/Log.hpp"
#include "Platform/Settings/SettingsError.hpp"
#include "Platform/Settings/UserDefaults.hpp"

namespace quorvel {
namespace {

constexpr std::string_view flowOverrideKey = "flowOverride";
constexpr std::string_view workScheduleKey = "workSchedule";
constexpr std::string_view workScheduleEnabledKey = "workScheduleEnabled";

void storeData(UserDefaults& defaults, std::string_view key, std::optional<Bytes> data)
{
    try {
        if (data)
            defaults.set(key, SettingsValue(std::move(*data)));
        else
            defaults.removeObject(key);
    } catch (const SettingsError& error) {
        Log("context").error("The setting " + std::string(key) + " cannot be stored: " + error.what());
    }
}

} // namespace

std::optional<FlowOverride> AppChannel::flowOverride()
{
    const auto shared = sharedDefaults();
    const auto data = shared ? shared->data(flowOverrideKey) : std::nullopt;
    if (!data)
        return std::nullopt;
    try {
        return FlowOverride::fromJsonData(*data);
    } catch (const JsonError&) {
        return std::nullopt;
    }
}

void AppChannel::setFlowOverride(const std::optional<FlowOverride>& flowOverride)
{
    if (const auto shared = sharedDefaults())
        storeData(*shared, flowOverrideKey, flowOverride ? std::optional(flowOverride->jsonData()) : std::nullopt);
}

bool AppChannel::isWorkScheduleEnabled()
{
    const auto value = UserDefaults::standard()->object(workScheduleEnabledKey);
    return !value || !value->is<bool>() || *value->getIf<bool>();
}

WorkSchedule AppChannel::workSchedule()
{
    const auto data = UserDefaults::standard()->data(workScheduleKey);
    if (!data)
        return WorkSchedule::standard();
    try {
        return WorkSchedule::fromJsonData(*data);
    } catch (const JsonError&) {
        return WorkSchedule::standard();
    }
}

void AppChannel::saveWorkSchedule(const WorkSchedule& schedule)
{
    settleFlowOverride();
    storeData(*UserDefaults::standard(), workScheduleKey, schedule.jsonData());
}

FlowState AppChannel::flowState(Date now)
{
    const auto schedule = isWorkScheduleEnabled() ? std::optional(workSchedule()) : std::nullopt;
    return FlowMode::state(schedule, flowOverride(), now, calendar());
}

FlowState AppChannel::currentFlowState()
{
    return flowState(Date::now());
}

bool AppChannel::setFlowMode(bool on)
{
    const Date now = Date::now();
    const auto state = flowState(now);
    if (state.isOn() == on)
        return false;
    setFlowOverride(FlowOverride::toggling(state, now));
    return true;
}

void AppChannel::settleFlowOverride()
{
    const Date now = Date::now();
    const auto state = flowState(now);
    const auto wanted
        = state.phase == FlowState::Phase::on && state.isManual ? std::optional(FlowOverride::on(now)) : std::nullopt;
    if (wanted != flowOverride())
        setFlowOverride(wanted);
}

} // namespace quorvel

#include "Quorvel/Settings/ContextSettingsPage.hpp"

#include <algorithm>

#include "ContextCore/Text/AppStrings.hpp"
#include "ContextCore/Text/LocalizedString.hpp"
#include "ContextStorage/ContextSettings.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "SharedUI/FlowBar/ScheduleTexts.hpp"

namespace quorvel {

namespace {

namespace Keys = ContextSettings::Keys;

std::string_view key(ContextSettingsPage::Picker picker)
{
    switch (picker) {
    case ContextSettingsPage::Picker::productiveBudget:
        return Keys::productiveBudget;
    case ContextSettingsPage::Picker::autoClose:
        return Keys::autoCloseMinutes;
    case ContextSettingsPage::Picker::sessionGap:
        return Keys::sessionGapMinutes;
    }
    return {};
}

int fallback(ContextSettingsPage::Picker picker)
{
    switch (picker) {
    case ContextSettingsPage::Picker::productiveBudget:
        return ContextSettings::productiveBudgetFallback;
    case ContextSettingsPage::Picker::autoClose:
        return ContextSettings::autoCloseFallback;
    case ContextSettingsPage::Picker::sessionGap:
        return ContextSettings::sessionGapFallback;
    }
    return 0;
}

std::string_view key(ContextSettingsPage::Switch which)
{
    switch (which) {
    case ContextSettingsPage::Switch::monitorShowsOpenContexts:
        return Keys::monitorShowsOpenContexts;
    case ContextSettingsPage::Switch::monitorShowsHourly:
        return Keys::monitorShowsHourly;
    case ContextSettingsPage::Switch::monitorShowsDayShare:
        return Keys::monitorShowsDayShare;
    }
    return {};
}

} // namespace

ContextSettingsPage::ContextSettingsPage(Sources sources)
    : sources_(std::move(sources))
{
}

std::span<const int> ContextSettingsPage::choices(Picker picker) const
{
    switch (picker) {
    case Picker::productiveBudget:
        return ContextSettings::productiveBudgetChoices;
    case Picker::autoClose:
        return ContextSettings::autoCloseChoices;
    case Picker::sessionGap:
        return ContextSettings::sessionGapChoices;
    }
    return {};
}

int ContextSettingsPage::current(Picker picker) const
{
    const auto stored = sources_.standard->object(key(picker));
    const auto* value = stored ? stored->getIf<std::int64_t>() : nullptr;
    if (!value)
        return fallback(picker);
    return static_cast<int>(std::clamp<std::int64_t>(*value, INT32_MIN, INT32_MAX));
}

std::optional<int> ContextSettingsPage::selected(Picker picker) const
{
    const int value = current(picker);
    if (std::ranges::find(choices(picker), value) == choices(picker).end())
        return std::nullopt;
    return value;
}

void ContextSettingsPage::choose(Picker picker, int value)
{
    if (value == current(picker))
        return;
    sources_.standard->set(key(picker), value);
    if (picker == Picker::autoClose)
        sources_.center->post(ContextSettings::autoCloseDidChangeNotification);
}

bool ContextSettingsPage::isOn(Switch which) const
{
    const auto stored = sources_.standard->object(key(which));
    const auto* on = stored ? stored->getIf<bool>() : nullptr;
    return on ? *on : true;
}

void ContextSettingsPage::set(Switch which, bool on)
{
    sources_.standard->set(key(which), on);
}

std::vector<ContextSettingsPage::PickerRow> ContextSettingsPage::pickers() const
{
    const auto language = sources_.language();
    const auto row = [&](Picker picker, std::string_view title, std::string_view detail, auto optionTitle) {
        PickerRow result { picker, localizedString(title, language), localizedString(detail, language), {},
            selected(picker) };
        for (const int value : choices(picker))
            result.options.push_back({ value, optionTitle(value) });
        return result;
    };
    const auto duration = [language](int minutes) { return ScheduleTexts::minutesDurationText(minutes, language); };
    return {
        row(Picker::productiveBudget, "contextSettingsBudgetTitle", "contextSettingsBudgetDetail",
            [language](int count) { return localizedString(localized::budgetCount(count), language); }),
        row(Picker::autoClose, "contextSettingsAutoCloseTitle", "contextSettingsAutoCloseDetail", duration),
        row(Picker::sessionGap, "contextSettingsSessionGapTitle", "contextSettingsSessionGapDetail", duration),
    };
}

std::vector<ContextSettingsPage::SwitchRow> ContextSettingsPage::switches() const
{
    return {
        { Switch::monitorShowsOpenContexts, text("contextSettingsMonitorOpenContexts"),
            isOn(Switch::monitorShowsOpenContexts) },
        { Switch::monitorShowsHourly, text("contextSettingsMonitorHourly"), isOn(Switch::monitorShowsHourly) },
        { Switch::monitorShowsDayShare, text("contextSettingsMonitorDayShare"), isOn(Switch::monitorShowsDayShare) },
    };
}

std::string ContextSettingsPage::text(std::string_view key) const
{
    return localizedString(key, sources_.language());
}

} // namespace quorvel

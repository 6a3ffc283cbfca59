#include "SharedUI/FlowBar/FlowModeSettingsPage.hpp"

#include <algorithm>

#include "ContextCore/Text/LocalizedString.hpp"
#include "ContextStorage/ContextSettings.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "SharedUI/FlowBar/ScheduleTexts.hpp"

namespace quorvel {

namespace {

constexpr int autoOffFallback = 3;

bool storedFlag(const UserDefaults& defaults, std::string_view key, bool fallback)
{
    const auto value = defaults.object(key);
    const bool* flag = value ? value->getIf<bool>() : nullptr;
    return flag ? *flag : fallback;
}

int storedInteger(const UserDefaults& defaults, std::string_view key, int fallback)
{
    const auto value = defaults.object(key);
    const std::int64_t* number = value ? value->getIf<std::int64_t>() : nullptr;
    return number ? static_cast<int>(std::clamp<std::int64_t>(*number, INT32_MIN, INT32_MAX)) : fallback;
}

} // namespace

FlowModeSettingsPage::FlowModeSettingsPage(Sources sources)
    : sources_(std::move(sources))
    , observer_(sources_.center->addObserver(UserDefaults::didChangeNotification, MainExecutor::get(), [this](const Notification&) {
        onChange_.notify();
    }))
{
}

std::string FlowModeSettingsPage::text(std::string_view key) const
{
    return localizedString(key, sources_.language());
}

FlowModeSettingsPage::Row FlowModeSettingsPage::toggle(
    std::string_view key, bool fallback, std::string_view title, std::optional<std::string_view> detail) const
{
    Row row { Row::Kind::toggle, std::string(key), text(title) };
    if (detail)
        row.detail = text(*detail);
    row.isOn = storedFlag(*sources_.standard, key, fallback);
    return row;
}

std::vector<FlowModeSettingsPage::Row> FlowModeSettingsPage::scheduleRows() const
{
    const auto language = sources_.language();
    const AppCalendar calendar = sources_.calendar();
    const std::string locale = sources_.regionalLocale();
    const auto time = [&](int minute) { return ScheduleTexts::scheduleTimeText(minute, calendar, locale); };
    const auto range = [&](int start, int end) { return time(start) + " ~ " + time(end); };

    std::vector<Row> rows;
    const auto groups = sources_.workSchedule().summaryGroups(AppCalendar::firstWeekday, language);
    if (groups.empty())
        rows.push_back({ Row::Kind::scheduleNoDays, "", text("flowScheduleNoDays") });
    for (const auto& group : groups) {
        Row row { Row::Kind::scheduleGroup, "", group.daysLabel };
        if (!group.breaks.empty()) {
            std::string breaks;
            for (const auto& interval : group.breaks)
                breaks += (breaks.empty() ? "" : ", ") + range(interval.start, interval.end);
            row.detail = localizedString(LocalizedStringResource("flowScheduleBreaks", { breaks }), language);
        }
        row.value = range(group.start, group.end);
        rows.push_back(std::move(row));
    }
    rows.push_back({ Row::Kind::scheduleEdit, "", text("flowScheduleEdit") });
    return rows;
}

std::vector<FlowModeSettingsPage::Section> FlowModeSettingsPage::sections() const
{
    const UserDefaults& settings = *sources_.standard;
    const auto language = sources_.language();
    std::vector<Section> sections;

    Section schedule { std::nullopt, text("flowSettingsAbout"), {} };
    schedule.rows.push_back(toggle(Keys::usesWorkSchedule, true, "flowSettingsScheduleToggle"));
    if (schedule.rows.back().isOn) {
        for (auto& row : scheduleRows())
            schedule.rows.push_back(std::move(row));
    }
    sections.push_back(std::move(schedule));

    Row autoOff { Row::Kind::picker, std::string(Keys::flowAutoOffHours), text("flowSettingsAutoOffTitle"), text("flowSettingsAutoOffDetail") };
    for (int hours = 0; hours <= 4; ++hours) {
        autoOff.options.push_back({ hours, hours == 0 ? text("settingsNever")
                                                      : localizedString(LocalizedStringResource("durationHours", { std::int64_t { hours } }), language) });
    }
    const int storedHours = storedInteger(settings, Keys::flowAutoOffHours, autoOffFallback);
    autoOff.selected = storedHours >= 0 && storedHours <= 4 ? storedHours : autoOffFallback;
    sections.push_back({ std::nullopt, std::nullopt, { std::move(autoOff) } });

    namespace Setting = ContextSettings::Keys;
    const auto minutePicker = [&](std::string_view key, std::span<const int> choices, int fallback, std::string_view title,
                                  std::optional<std::string_view> detail) {
        Row row { Row::Kind::picker, std::string(key), text(title) };
        if (detail)
            row.detail = text(*detail);
        for (int minutes : choices)
            row.options.push_back({ minutes, ScheduleTexts::minutesDurationText(minutes, language) });
        row.selected = storedInteger(settings, key, fallback); // shown as stored, without clamping
        return row;
    };
    Section nudge { text("flowSettingsNudgeWindowSection"), text("flowSettingsNudgeWindowDetail"), {} };
    nudge.rows.push_back(toggle(Setting::nudgeWindowAlways, false, "flowSettingsAlwaysShowTitle", "flowSettingsAlwaysShowDetail"));
    if (!nudge.rows.back().isOn) {
        *nudge.headerDetail += " " + text("flowSettingsNudgeWindowDismissNote");
        nudge.rows.push_back(toggle(Setting::nudgeWindowOnUnproductive, true, "flowSettingsUnproductiveTitle"));
        if (nudge.rows.back().isOn) {
            nudge.rows.push_back(minutePicker(Setting::nudgeWindowDelayMinutes, ContextSettings::nudgeWindowDelayChoices,
                ContextSettings::nudgeWindowDelayFallback, "flowSettingsUnproductiveDelayTitle", std::nullopt));
        }
        nudge.rows.push_back(toggle(Setting::nudgeWindowOnOverBudget, false, "flowSettingsOverBudgetTitle", "flowSettingsOverBudgetDetail"));
        nudge.rows.push_back(toggle(Setting::nudgeWindowOnDeskReturn, true, "flowSettingsDeskReturnTitle", "flowSettingsDeskReturnDetail"));
        if (nudge.rows.back().isOn) {
            nudge.rows.push_back(minutePicker(Setting::nudgeWindowAwayMinutes, ContextSettings::nudgeWindowAwayChoices,
                ContextSettings::nudgeWindowAwayFallback, "flowSettingsAwayTimeTitle", "flowSettingsAwayTimeDetail"));
        }
        nudge.rows.push_back(
            toggle(Setting::nudgeWindowOnContextClose, false, "flowSettingsContextCloseTitle", "flowSettingsContextCloseDetail"));
    }
    sections.push_back(std::move(nudge));

    sections.push_back({ std::nullopt, std::nullopt,
        { toggle(Keys::recordsOutsideFlow, true, "flowSettingsRecordOutsideTitle", "flowSettingsRecordOutsideDetail") } });
    return sections;
}

void FlowModeSettingsPage::setToggle(std::string_view key, bool on)
{
    if (key == Keys::usesWorkSchedule && sources_.settleFlowOverride)
        sources_.settleFlowOverride(); // judged with the schedule switch as it still is
    sources_.standard->set(key, on);
}

void FlowModeSettingsPage::choose(std::string_view key, int value)
{
    sources_.standard->set(key, static_cast<std::int64_t>(value));
}

void FlowModeSettingsPage::editSchedule()
{
    if (sources_.trackScheduleEdit)
        sources_.trackScheduleEdit();
    isEditingSchedule_ = true;
    onChange_.notify();
}

void FlowModeSettingsPage::endEditingSchedule()
{
    isEditingSchedule_ = false;
    onChange_.notify();
}

WorkSchedule FlowModeSettingsPage::scheduleForEditor() const
{
    return ScheduleTexts::sortedScheduleBreaks(sources_.workSchedule());
}

} // namespace quorvel

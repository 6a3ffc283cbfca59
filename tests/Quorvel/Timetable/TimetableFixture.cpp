#include "tests/Quorvel/Timetable/TimetableFixture.hpp"

namespace quorvel::test {

LayoutBuilder& LayoutBuilder::context(std::int64_t id, ContextProductivity productivity, std::optional<Date> lastEnd)
{
    ContextRecord record;
    record.id = id;
    record.name = "Context " + std::to_string(id);
    record.productivity = productivity;
    layout.snapshot.contexts[id] = record;
    DayContextLayout::Row row;
    row.contextID = id;
    row.lastEnd = lastEnd;
    layout.rows.push_back(row);
    layout.colors = DayContextLayout::colorSlots(layout.rows, layout.snapshot.contexts);
    return *this;
}

LayoutBuilder& LayoutBuilder::period(double startX, double endX)
{
    auto& row = layout.rows.back();
    DayContextLayout::Period period;
    period.id = std::to_string(row.contextID) + "-" + std::to_string(row.periods.size());
    period.startX = startX;
    period.endX = endX;
    period.bars.push_back({ startX, endX, std::nullopt });
    row.periods.push_back(period);
    return *this;
}

LayoutBuilder& LayoutBuilder::provisional(double x0, double x1)
{
    auto& row = layout.rows.back();
    row.provisional.push_back({ "p" + std::to_string(row.provisional.size()), x0, x1, row.contextID });
    return *this;
}

LayoutBuilder& LayoutBuilder::chip(std::int64_t sessionID, double x0, double x1, bool hasIcon)
{
    auto& period = layout.rows.back().periods.back();
    period.chips.push_back({ period.id + "-" + std::to_string(sessionID), sessionID, x0, x1 });
    if (hasIcon)
        layout.sessionUsage[sessionID] = { AppSiteUsage::Entry { AppSiteUsage::Item::app(1), 60, Date() } };
    return *this;
}

TimetableFixture::TimetableFixture(Date now, std::string zone)
    : wall(zone)
    , clock(std::make_shared<VirtualClock>(now))
    , defaults(std::make_shared<UserDefaults>(SettingsFolder::open(folder.path()), "co.brenlow.quorvel"))
{
}

std::unique_ptr<DayTimetable> TimetableFixture::timetable(std::shared_ptr<CalendarEvents> events)
{
    const AppCalendar calendar = wall.calendar();
    return std::make_unique<DayTimetable>(DayTimetable::Environment {
        [calendar] { return calendar; }, [] { return AppLanguage::Resolved::english; }, clock, defaults, std::move(events),
        center, context.get_executor(), [this](UsageEvent::Control control) { clicks.push_back(control); } });
}

} // namespace quorvel::test

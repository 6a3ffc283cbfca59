#pragma once

#include <functional>
#include <memory>

namespace quorvel {

class CalendarEvents;
class SettingsPages;

// Registers the main app's settings pages, over the app's standard settings, relay and usage
// reporter; `calendarEvents` gives the app's one reader of the calendars.
void registerAppSettingsPages(SettingsPages& pages, std::function<std::shared_ptr<CalendarEvents>()> calendarEvents);

} // namespace quorvel

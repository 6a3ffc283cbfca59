#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "ContextCore/Records/HostRecord.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Foundation/Executor.hpp"
#include "Quorvel/Day/DayReader.hpp"

namespace quorvel {

class Clock;
class NotificationCenter;

// What the day and week models run on; the program hands in its own, tests theirs.
struct DayModelEnvironment {
    // The program's one store (none when opening it failed).
    DayReaderSource reader;
    // The app-language calendar, asked at each use.
    std::function<AppCalendar()> calendar;
    // Wall time for "today" and boot time for the once-a-minute refresh.
    std::shared_ptr<Clock> clock;
    // Where the store's and the relay's change notifications arrive.
    std::shared_ptr<NotificationCenter> notifications;
    // The main executor: every member of the models runs there.
    Executor executor;
    // Asks the site-icon fetcher for the favicons of these hosts; returns at once. Each saved
    // icon comes back as "SiteIconFetcherDidSaveIcon".
    std::function<void(const std::map<std::int64_t, HostRecord>&)> fetchIcons;
};

} // namespace quorvel

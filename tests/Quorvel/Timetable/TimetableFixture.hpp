#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>

#include "ContextCore/Day/DayContextLayout.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Foundation/VirtualClock.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "Quorvel/Timetable/DayTimetable.hpp"
#include "tests/support/TemporaryDirectory.hpp"
#include "tests/support/WallClock.hpp"

namespace quorvel::test {

// Rows, records and periods of a hand-made day layout.
struct LayoutBuilder {
    DayContextLayout layout;

    LayoutBuilder& context(std::int64_t id, ContextProductivity productivity = ContextProductivity::productive,
        std::optional<Date> lastEnd = std::nullopt);
    // A period of the last added context, with one bar over the whole of it.
    LayoutBuilder& period(double startX, double endX);
    LayoutBuilder& provisional(double x0, double x1);
    LayoutBuilder& chip(std::int64_t sessionID, double x0, double x1, bool hasIcon);
};

// A timetable over a virtual clock, English, a settings domain in a temporary folder, and no
// calendars unless a test hands some in; its midnight timer runs on `context`.
class TimetableFixture {
protected:
    explicit TimetableFixture(Date now, std::string zone = "America/New_York");

    std::unique_ptr<DayTimetable> timetable(std::shared_ptr<CalendarEvents> events = nullptr);

    WallClock wall;
    std::shared_ptr<VirtualClock> clock;
    std::shared_ptr<NotificationCenter> center = NotificationCenter::make();
    boost::asio::io_context context;
    TemporaryDirectory folder;
    std::shared_ptr<UserDefaults> defaults;
    std::vector<UsageEvent::Control> clicks; // as the timetable records them
};

} // namespace quorvel::test

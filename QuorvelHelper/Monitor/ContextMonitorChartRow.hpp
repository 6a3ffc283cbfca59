#pragma once

#include <vector>

#include "ContextCore/Day/DayTotal.hpp"
#include "ContextCore/Day/OpenContextHistory.hpp"
#include "ContextCore/Records/WorkTime.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Foundation/Date.hpp"
#include "SharedUI/Charts/HourlyUsageChart.hpp"
#include "SharedUI/Charts/OpenContextChart.hpp"

namespace quorvel {

class UserDefaults;

// The cards under the monitor's table: today's open-context chart, today's hourly use and the day
// total card. The chart cards share the free width; the day total card shows its full legend when
// the row is wide enough and its narrow form otherwise.
struct ContextMonitorChartRow {
    // Which cards the user wants; each is shown unless switched off.
    struct Flags {
        bool openCount = true;
        bool hourly = true;
        bool dayTotal = true;

        static Flags read(const UserDefaults& defaults);
        // With every card switched off the row is left out and the table fills the window.
        bool any() const { return openCount || hourly || dayTotal; }
        friend bool operator==(const Flags&, const Flags&) = default;
    };

    // What one minute's row is made from.
    struct Inputs {
        WorkTime workTime;
        std::vector<OpenContextHistory::Record> openCounts; // the watcher's, oldest first
        int productiveCount = 0; // open productive contexts now
        int budget = 0;
        Date now;
        AppCalendar calendar; // the app-language calendar
        AppLanguage::Resolved language = AppLanguage::Resolved::english;
        Flags shows;
    };

    enum class Form { list, compact };

    static constexpr double cardHeight = 120;
    static constexpr double cardHorizontalPadding = 10;
    static constexpr double cardVerticalPadding = 8;
    static constexpr double cardCornerRadius = 16;
    static constexpr double chartCardMinimumWidth = 260;
    static constexpr double spacing = 8;
    static constexpr double margin = 8; // around the row
    static constexpr double compactWidth = 148; // the day total card's narrow form, inside its padding

    Flags shows;
    std::vector<DayTotal::Slice> slices;
    double dayLength = 0; // seconds, the base of the shares: 23 or 25 hours when the clocks change
    OpenContextChart openCount;
    HourlyUsageChart hourly;

    static ContextMonitorChartRow make(const Inputs& inputs);

    int chartCardCount() const { return (shows.openCount ? 1 : 0) + (shows.hourly ? 1 : 0); }
    // The width the row needs, inside its margin, to show the day total card with a legend of
    // that width.
    double listWidth(double legendWidth) const;
    // The list form when the row (inside its margin) can hold it, else the compact one.
    Form form(double width, double legendWidth) const { return width >= listWidth(legendWidth) ? Form::list : Form::compact; }
};

} // namespace quorvel

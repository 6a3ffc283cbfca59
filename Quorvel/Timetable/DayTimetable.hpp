#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "AppSupport/Usage/UsageEvent.hpp"
#include "ContextCore/Day/CalendarDates.hpp"
#include "ContextCore/Day/ContextRowOrder.hpp"
#include "ContextCore/Day/DayContextLayout.hpp"
#include "ContextCore/Records/ContextRecord.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "ContextStorage/WorkEnvironment.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Foundation/Executor.hpp"
#include "Foundation/Geometry.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Quorvel/MainWindow/ContextSelection.hpp"
#include "Quorvel/ModelListeners.hpp"
#include "Quorvel/Timetable/ActivityRow.hpp"
#include "Quorvel/Timetable/CalendarEventLane.hpp"
#include "Quorvel/Timetable/CalendarEvents.hpp"
#include "Quorvel/Timetable/ContextRowPlacement.hpp"
#include "Quorvel/Timetable/TimetableViewport.hpp"

namespace quorvel {

class Clock;
class DayRollover;
class UserDefaults;

// A request to show a closed context's row; a new `request` number asks again for the same one.
struct ClosedContextReveal {
    std::int64_t contextID = 0;
    std::uint64_t request = 0;

    friend bool operator==(const ClosedContextReveal&, const ClosedContextReveal&) = default;
};

// The day timetable of the main window: one day of contexts as rows of bars on the day's time
// axis, under a pinned header (hour labels, the lane of timed calendar events, the activity strip,
// the now marker) and beside a pinned name column. It places the rows, lays out the axis, follows
// the current time until the user scrolls (and again once the user is back from being away),
// reveals a closed context on request, collapses the closed group when the day rolls over (at
// midnight too, while the shown date stays), loads the day's calendar events and answers which
// context lies under a point.
//
// Content coordinates: x from the content's left edge (the name column first, then the time area,
// whose 0:00 line lies 24 points in), y from the top (the header first, then the rows). The axis
// is elapsed time, 2 points a minute from the day's start, so a day on which the clocks change is
// 23 or 25 hours long; hour lines stand where the clock shows a whole hour.
//
// Confined to the main executor.
class DayTimetable {
public:
    enum class Change {
        content, // placement, heights, widths, axis
        events,
        selection,
        followsNow,
    };
    using Environments = std::map<std::int64_t, std::optional<WorkEnvironment>>;

    static constexpr double leadIn = 24; // before the 0:00 line
    static constexpr double labelBandHeight = 24;
    static constexpr double activityStripHeight = ActivityRow::height;
    static constexpr double headerSeparator = 1;
    static constexpr double nameBandInset = 8; // the name column's click target starts here
    static constexpr double nowBadgeRing = 2; // the canvas-coloured ring around the now marker's badge

    struct Environment {
        std::function<AppCalendar()> calendar;
        std::function<AppLanguage::Resolved()> language;
        std::shared_ptr<Clock> clock;
        std::shared_ptr<UserDefaults> defaults; // the remembered row orders
        std::shared_ptr<CalendarEvents> calendarEvents; // none: no lane
        // Where the day's rollover hears of clock and time-zone changes and the timetable of the
        // user's return from being away, and the executor they are heard on; none: the day rolls
        // over only when a new date is handed in, and no return is heard.
        std::shared_ptr<NotificationCenter> notifications;
        Executor executor;
        // Records the clicks on the timetable's own controls; none: nothing is recorded.
        std::function<void(UsageEvent::Control)> trackClick;
    };

    // An hour line of the time area, and the label over it (none for the line that ends the day).
    struct HourMark {
        double x = 0; // in the time area
        std::optional<CalendarDates::HourLabelParts> label;

        friend bool operator==(const HourMark&, const HourMark&) = default;
    };

    struct NowMarker {
        double x = 0; // in the time area
        std::string text; // the 12-hour clock

        friend bool operator==(const NowMarker&, const NowMarker&) = default;
    };

    explicit DayTimetable(Environment environment);
    ~DayTimetable();
    DayTimetable(const DayTimetable&) = delete;
    DayTimetable& operator=(const DayTimetable&) = delete;

    // What the window hands in.
    void setDate(Date date);
    void setLayout(DayContextLayout layout);
    void setEnvironments(Environments environments);
    void setOpenContexts(std::vector<ContextRecord> contexts);
    void setSelection(std::optional<ContextSelection> selection);
    void setNameColumnWidth(double width);
    void setReservedTrailingWidth(double width); // kept free after the day's end for the inspector
    void setBottomInset(double inset);
    void setActive(bool isActive);
    void requestNow(); // scroll to now once and stop following
    void requestFollow(); // scroll to now if following
    void reveal(ClosedContextReveal request);

    // What the scroll area reports.
    TimetableViewport& viewport() { return viewport_; }
    const TimetableViewport& viewport() const { return viewport_; }
    void viewportResized(double width, double height);
    void userScrolled();
    void nameColumnResized(double width);

    // What the rows and the name column ask for.
    void select(std::int64_t contextID);
    void clearSelection();
    void toggleClosedGroup();
    // A click on the closed group's header (off its sort picker): recorded, then the group toggled.
    void clickClosedGroupHeader();
    // A click on the activity strip at a point of the strip's own coordinates.
    void clickActivityRow(Point point);
    void setOpenRowOrder(ContextRowOrder order);
    void setClosedRowOrder(ContextRowOrder order);

    // State and derived values.
    Date date() const { return date_; }
    AppLanguage::Resolved language() const { return environment_.language(); }
    const DayContextLayout& layout() const { return layout_; }
    const Environments& environments() const { return environments_; }
    const std::optional<ContextSelection>& selection() const { return selection_; }
    const ContextRowPlacement& placement() const { return placement_; }
    bool isToday() const;
    bool isActive() const { return isActive_; }
    bool followsNow() const { return followsNow_; }
    bool isClosedGroupExpanded() const { return isClosedGroupExpanded_; }
    ContextRowOrder openRowOrder() const;
    ContextRowOrder closedRowOrder() const;
    double nameColumnWidth() const { return nameColumnWidth_; }
    double reservedTrailingWidth() const { return reservedTrailingWidth_; }
    Date dayStart() const { return dayStart_; }
    Date dayEnd() const { return dayEnd_; }
    double axisWidth() const; // the day's length at 2 points a minute
    double timeAreaWidth() const; // lead-in, axis and the reserved width
    bool showsEventLane() const;
    double eventLaneHeight() const; // 0 without the lane
    double topHeight() const; // the pinned header
    double rowsHeight() const; // at least the visible height under the header
    Size contentSize() const;
    std::vector<HourMark> hourMarks() const;
    std::optional<NowMarker> nowMarker() const;
    // Whether the now marker's badge, `badgeWidth` wide with its ring around it, covers part of
    // the mark's label, `labelWidth` wide, both centred on their x: the label is then not drawn
    // (the badge tells the time). False without a now marker.
    bool nowBadgeCovers(const HourMark& mark, double labelWidth, double badgeWidth) const;
    // Whether the mark's label, `labelWidth` wide and centred on its x, lies whole in the part of
    // the time area the viewport shows (right of the pinned name column): a label that would be
    // cut there is not drawn.
    bool hourLabelFits(const HourMark& mark, double labelWidth) const;
    const DayEvents& events() const { return events_; }
    const std::vector<CalendarEventLane::Block>& eventBlocks() const { return eventBlocks_; }
    double allDayLaneHeight() const { return CalendarEventLane::allDayLaneHeight(events_.allDay.size()); }

    // Scrolls so that now stands in the middle of the visible time area (between the name column
    // and the inspector while something is selected); the x it asked for, none before layout.
    std::optional<double> scrollToNow();
    // The activity strip as the timetable's state shows it; valid until that state changes.
    ActivityRow activityRow() const;
    // The strip's top in the pinned header (under the hour labels and the event lane); its left
    // edge is the day's 0:00 line.
    double activityRowTop() const { return labelBandHeight + eventLaneHeight(); }
    // A point of the content in the strip's coordinates; none outside the strip.
    std::optional<Point> activityRowPoint(Point point) const;
    // The context under a point of the content: a row's name or a drawn part of its bars; none
    // over the header and between rows.
    std::optional<std::int64_t> contextID(Point point) const;

    ModelListeners<Change>& listeners() { return listeners_; }

private:
    // The user came back from being away (the away tracker's return): now is followed again,
    // from now on.
    void userReturned();
    // The calendar day may have changed (midnight, wake, clock or zone change, a new date).
    void rollOverDay();
    // The rows as the day, the open contexts and the stored orders place them now.
    ContextRowPlacement placed() const;
    void recompute();
    void reloadEvents();
    void revealPendingClosedContext();
    void followIfFollowing();
    void setFollowsNow(bool follows);
    std::optional<ContextRowOrder> storedOrder(std::string_view key) const;

    Environment environment_;
    Date date_;
    Date dayStart_;
    Date dayEnd_;
    DayContextLayout layout_;
    Environments environments_;
    std::vector<ContextRecord> openContexts_;
    std::optional<ContextSelection> selection_;
    double nameColumnWidth_ = 240;
    double reservedTrailingWidth_ = 0;
    double bottomInset_ = 0;
    bool isActive_ = true;
    TimetableViewport viewport_;
    bool followsNow_ = true;
    DayEvents events_;
    std::vector<CalendarEventLane::Block> eventBlocks_;
    double eventLaneHeight_ = CalendarEventLane::singleRowHeight;
    bool isClosedGroupExpanded_ = false;
    Date closedGroupDay_;
    std::optional<std::int64_t> pendingReveal_;
    ContextRowPlacement placement_;
    Size contentSize_;
    std::optional<ModelListeners<CalendarEvents::Change>::Id> calendarListener_;
    NotificationObserver awayObserver_;
    NotificationObserver settingsObserver_;
    ModelListeners<Change> listeners_;
    std::unique_ptr<DayRollover> rollover_; // last: it calls back into the rest
};

} // namespace quorvel

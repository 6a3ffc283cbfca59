#include "Quorvel/Timetable/DayTimetable.hpp"

#include <algorithm>
#include <cmath>

#include "ContextStorage/ContextSettings.hpp"
#include "Foundation/Clock.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "Quorvel/MainWindow/AwayTracker.hpp"
#include "Quorvel/Timetable/ContextTimeline.hpp"
#include "Quorvel/Timetable/DayRollover.hpp"

namespace quorvel {

namespace {

// Whole minutes from the day's start to `date`, within the day.
double elapsedMinutes(Date date, Date dayStart, Date dayEnd)
{
    const double length = std::floor(dayEnd.secondsSince(dayStart) / 60);
    return std::clamp(std::floor(date.secondsSince(dayStart) / 60), 0.0, length);
}

} // namespace

DayTimetable::DayTimetable(Environment environment)
    : environment_(std::move(environment))
    , date_(environment_.clock->now())
{
    const AppCalendar calendar = environment_.calendar();
    const CalendarInterval day = calendar.interval(AppCalendar::Component::day, date_);
    dayStart_ = day.start;
    dayEnd_ = day.end;
    closedGroupDay_ = calendar.startOfDay(environment_.clock->now());
    if (environment_.calendarEvents) {
        calendarListener_ = environment_.calendarEvents->listeners().add([this](CalendarEvents::Change change) {
            if (change == CalendarEvents::Change::version)
                reloadEvents();
        });
    }
    reloadEvents();
    recompute();
    if (environment_.notifications) {
        awayObserver_ = environment_.notifications->addObserver(AwayTracker::didReturnNotification,
            environment_.executor, [this](const Notification&) { userReturned(); });
        // The row orders are shared with every main window, and another program may write them.
        settingsObserver_ = environment_.notifications->addObserver(UserDefaults::didChangeNotification,
            environment_.executor, [this](const Notification&) {
                if (placed() != placement_)
                    recompute();
            });
        rollover_ = std::make_unique<DayRollover>(environment_.clock, environment_.calendar,
            environment_.notifications, environment_.executor, [this] { rollOverDay(); });
    }
}

DayTimetable::~DayTimetable()
{
    if (calendarListener_)
        environment_.calendarEvents->listeners().remove(*calendarListener_);
}

void DayTimetable::setDate(Date date)
{
    if (date == date_)
        return;
    date_ = date;
    const CalendarInterval day = environment_.calendar().interval(AppCalendar::Component::day, date_);
    const bool dayChanged = day.start != dayStart_;
    dayStart_ = day.start;
    dayEnd_ = day.end;
    if (dayChanged)
        reloadEvents();
    rollOverDay();
    recompute();
}

void DayTimetable::setLayout(DayContextLayout layout)
{
    layout_ = std::move(layout);
    recompute();
}

void DayTimetable::setEnvironments(Environments environments)
{
    environments_ = std::move(environments);
    listeners_.notify(Change::content);
}

void DayTimetable::setOpenContexts(std::vector<ContextRecord> contexts)
{
    openContexts_ = std::move(contexts);
    recompute();
}

void DayTimetable::setSelection(std::optional<ContextSelection> selection)
{
    if (selection == selection_)
        return;
    selection_ = selection;
    if (pendingReveal_ && selection_ != ContextSelection::context(*pendingReveal_))
        pendingReveal_.reset();
    listeners_.notify(Change::selection);
    revealPendingClosedContext();
}

void DayTimetable::select(std::int64_t contextID)
{
    setSelection(ContextSelection::context(contextID));
}

void DayTimetable::clearSelection()
{
    setSelection(std::nullopt);
}

void DayTimetable::setNameColumnWidth(double width)
{
    if (width == nameColumnWidth_)
        return;
    nameColumnWidth_ = width;
    recompute();
    followIfFollowing();
}

void DayTimetable::setReservedTrailingWidth(double width)
{
    if (width == reservedTrailingWidth_)
        return;
    reservedTrailingWidth_ = width;
    recompute();
    followIfFollowing();
}

void DayTimetable::setBottomInset(double inset)
{
    if (inset == bottomInset_)
        return;
    bottomInset_ = inset;
    recompute();
}

void DayTimetable::setActive(bool isActive)
{
    isActive_ = isActive;
}

void DayTimetable::requestNow()
{
    if (!isActive_)
        return;
    setFollowsNow(false);
    scrollToNow();
}

void DayTimetable::requestFollow()
{
    followIfFollowing();
}

void DayTimetable::userReturned()
{
    // Now in view at once: the window's own request to follow may have come before this.
    setFollowsNow(true);
    scrollToNow();
}

void DayTimetable::reveal(ClosedContextReveal request)
{
    pendingReveal_ = request.contextID;
    revealPendingClosedContext();
}

void DayTimetable::rollOverDay()
{
    const Date today = environment_.calendar().startOfDay(environment_.clock->now());
    if (today == closedGroupDay_)
        return;
    closedGroupDay_ = today;
    isClosedGroupExpanded_ = false;
    recompute();
}

void DayTimetable::viewportResized(double width, double height)
{
    const bool widthChanged = viewport_.updateSize(width, height);
    recompute();
    if (widthChanged)
        followIfFollowing();
}

void DayTimetable::userScrolled()
{
    setFollowsNow(false);
    viewport_.clearPendingX();
}

void DayTimetable::nameColumnResized(double width)
{
    setFollowsNow(false);
    viewport_.clearPendingX();
    setNameColumnWidth(width);
}

void DayTimetable::toggleClosedGroup()
{
    isClosedGroupExpanded_ = !isClosedGroupExpanded_;
    recompute();
}

void DayTimetable::clickClosedGroupHeader()
{
    if (environment_.trackClick)
        environment_.trackClick(UsageEvent::Control::timelineClosedGroupToggle);
    toggleClosedGroup();
}

void DayTimetable::clickActivityRow(Point point)
{
    const ActivityRow::Click click = activityRow().click(point);
    if (click.expandsClosedGroup && !isClosedGroupExpanded_) {
        isClosedGroupExpanded_ = true;
        recompute();
    }
    setSelection(click.selection);
}

void DayTimetable::setOpenRowOrder(ContextRowOrder order)
{
    environment_.defaults->set(ContextSettings::Keys::openRowOrder, std::string(order.rawValue()));
    recompute();
}

void DayTimetable::setClosedRowOrder(ContextRowOrder order)
{
    environment_.defaults->set(ContextSettings::Keys::closedRowOrder, std::string(order.rawValue()));
    recompute();
}

std::optional<ContextRowOrder> DayTimetable::storedOrder(std::string_view key) const
{
    const auto stored = environment_.defaults->string(key);
    return stored ? ContextRowOrder::fromRawValue(*stored) : std::nullopt;
}

ContextRowOrder DayTimetable::openRowOrder() const
{
    return storedOrder(ContextSettings::Keys::openRowOrder).value_or(ContextRowOrder::recent);
}

ContextRowOrder DayTimetable::closedRowOrder() const
{
    return storedOrder(ContextSettings::Keys::closedRowOrder).value_or(isToday() ? ContextRowOrder::recent : ContextRowOrder::firstStarted);
}

bool DayTimetable::isToday() const
{
    return environment_.calendar().isDateInSameDay(date_, environment_.clock->now());
}

double DayTimetable::axisWidth() const
{
    return DayContextLayout::x(dayEnd_, dayStart_, dayEnd_);
}

double DayTimetable::timeAreaWidth() const
{
    return leadIn + axisWidth() + reservedTrailingWidth_;
}

bool DayTimetable::showsEventLane() const
{
    return environment_.calendarEvents && environment_.calendarEvents->status() == CalendarEvents::Status::granted;
}

double DayTimetable::eventLaneHeight() const
{
    return showsEventLane() ? eventLaneHeight_ : 0;
}

double DayTimetable::topHeight() const
{
    return labelBandHeight + activityStripHeight + headerSeparator + eventLaneHeight();
}

double DayTimetable::rowsHeight() const
{
    return std::max(placement_.height + bottomInset_, viewport_.height() - topHeight());
}

Size DayTimetable::contentSize() const
{
    return { nameColumnWidth_ + timeAreaWidth(), topHeight() + rowsHeight() };
}

std::vector<DayTimetable::HourMark> DayTimetable::hourMarks() const
{
    const auto language = environment_.language();
    std::vector<HourMark> marks;
    for (const auto& line : DayContextLayout::hourLines(dayStart_, environment_.calendar()))
        marks.push_back({ leadIn + line.x, CalendarDates::hourLabelParts(line.hour, language) });
    marks.push_back({ leadIn + axisWidth(), std::nullopt });
    return marks;
}

std::optional<DayTimetable::NowMarker> DayTimetable::nowMarker() const
{
    const Date now = environment_.clock->now();
    const AppCalendar calendar = environment_.calendar();
    if (!calendar.isDateInSameDay(now, date_))
        return std::nullopt;
    return NowMarker { leadIn + DayContextLayout::unitsPerMinute * elapsedMinutes(now, dayStart_, dayEnd_),
        CalendarDates::shortClockText(now, calendar) };
}

bool DayTimetable::nowBadgeCovers(const HourMark& mark, double labelWidth, double badgeWidth) const
{
    const auto now = nowMarker();
    if (!now || !mark.label)
        return false;
    const double reach = badgeWidth / 2 + nowBadgeRing + labelWidth / 2;
    return std::abs(now->x - mark.x) < reach;
}

bool DayTimetable::hourLabelFits(const HourMark& mark, double labelWidth) const
{
    const double left = std::max(viewport_.origin().x, 0.0);
    const double right = left + viewport_.width() - nameColumnWidth_;
    return mark.label && mark.x - labelWidth / 2 >= left && mark.x + labelWidth / 2 <= right;
}

std::optional<double> DayTimetable::scrollToNow()
{
    const double width = viewport_.width();
    if (width <= 0)
        return std::nullopt;
    const double visible = std::max(0.0, width - nameColumnWidth_ - (selection_ ? reservedTrailingWidth_ : 0));
    const Date now = environment_.clock->now();
    const CalendarInterval today = environment_.calendar().interval(AppCalendar::Component::day, now);
    const double minute = elapsedMinutes(now, today.start, today.end);
    const double maxX = std::max(0.0, nameColumnWidth_ + timeAreaWidth() - width);
    const double x = std::min(std::max(0.0, leadIn + DayContextLayout::unitsPerMinute * minute - visible / 2), maxX);
    viewport_.scroll(x);
    return x;
}

ActivityRow DayTimetable::activityRow() const
{
    return ActivityRow(layout_, selection_, placement_.closedContextIDs, isClosedGroupExpanded_);
}

std::optional<Point> DayTimetable::activityRowPoint(Point point) const
{
    const Point origin = viewport_.origin();
    const Point inRow { point.x - nameColumnWidth_ - leadIn, point.y - std::max(origin.y, 0.0) - activityRowTop() };
    if (point.x - std::max(origin.x, 0.0) < nameColumnWidth_ || inRow.x < 0 || inRow.x >= axisWidth() || inRow.y < 0
        || inRow.y >= activityStripHeight)
        return std::nullopt;
    return inRow;
}

std::optional<std::int64_t> DayTimetable::contextID(Point point) const
{
    const Point origin = viewport_.origin();
    const double top = topHeight();
    if (point.y < std::max(origin.y, 0.0) + top)
        return std::nullopt;
    const double y = point.y - top;
    const double x = point.x - std::max(origin.x, 0.0);
    for (const auto& placed : placement_.rows) {
        if (y < placed.y || y >= placed.y + ContextRowPlacement::rowHeight)
            continue;
        const double rowY = y - placed.y;
        if (x < nameColumnWidth_) {
            const bool inName = x >= nameBandInset && x < nameColumnWidth_ - 6 && rowY >= ContextTimeline::bandTop
                && rowY < ContextTimeline::bandTop + ContextTimeline::bandHeight;
            return inName ? std::optional(placed.row.contextID) : std::nullopt;
        }
        const Point inRow { point.x - nameColumnWidth_ - leadIn, rowY };
        return ContextTimeline::rowContains(placed.row, layout_, inRow) ? std::optional(placed.row.contextID) : std::nullopt;
    }
    return std::nullopt;
}

ContextRowPlacement DayTimetable::placed() const
{
    return ContextRowPlacement(layout_, openContexts_, isToday(), isClosedGroupExpanded_, openRowOrder(),
        closedRowOrder(), environment_.language());
}

void DayTimetable::recompute()
{
    const auto previousClosed = placement_.closedContextIDs;
    placement_ = placed();
    listeners_.notify(Change::content);
    if (const Size size = contentSize(); size != contentSize_) {
        contentSize_ = size;
        viewport_.contentSizeChanged();
    }
    if (placement_.closedContextIDs != previousClosed)
        revealPendingClosedContext();
}

void DayTimetable::reloadEvents()
{
    events_ = environment_.calendarEvents ? environment_.calendarEvents->events(date_) : DayEvents {};
    eventBlocks_ = CalendarEventLane::blocks(events_.timed, dayStart_, dayEnd_);
    eventLaneHeight_ = CalendarEventLane::height(eventBlocks_);
    listeners_.notify(Change::events);
    listeners_.notify(Change::content);
}

void DayTimetable::revealPendingClosedContext()
{
    if (!pendingReveal_ || selection_ != ContextSelection::context(*pendingReveal_) || !isToday())
        return;
    if (!placement_.closedContextIDs.contains(*pendingReveal_))
        return;
    pendingReveal_.reset();
    if (!isClosedGroupExpanded_) {
        isClosedGroupExpanded_ = true;
        recompute();
    }
}

void DayTimetable::followIfFollowing()
{
    if (followsNow_)
        scrollToNow();
}

void DayTimetable::setFollowsNow(bool follows)
{
    if (follows == followsNow_)
        return;
    followsNow_ = follows;
    listeners_.notify(Change::followsNow);
}

} // namespace quorvel

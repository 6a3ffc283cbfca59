#include "Platform/Calendar/IcsCalendarSource.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>

#include <libical/ical.h>

#include "Foundation/Log.hpp"
#include "Platform/FolderWatcher.hpp"

namespace quorvel {

namespace {

namespace fs = std::filesystem;

constexpr int maximumIterations = 200'000; // occurrences walked per repeating event and query

struct ComponentFree {
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using ComponentPointer = std::unique_ptr<icalcomponent, ComponentFree>;

struct IteratorFree {
    void operator()(icalrecur_iterator* iterator) const { icalrecur_iterator_free(iterator); }
};

std::string lowercaseAscii(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), [](unsigned char c) { return std::tolower(c); });
    return result;
}

bool isCalendarFile(const fs::path& path)
{
    return lowercaseAscii(path.extension().string()) == ".ics";
}

// "#rgb", "#rrggbb", "#rrggbbaa" or one of the common CSS colour names.
std::optional<CalendarColor> parseColor(std::string_view text)
{
    const std::string value = lowercaseAscii(text);
    if (!value.empty() && value[0] == '#') {
        std::string hex = value.substr(1);
        if (hex.size() == 3)
            hex = { hex[0], hex[0], hex[1], hex[1], hex[2], hex[2] };
        if (hex.size() != 6 && hex.size() != 8)
            return std::nullopt;
        std::array<std::uint8_t, 3> channels {};
        for (std::size_t index = 0; index < 3; ++index) {
            const char* begin = hex.data() + 2 * index;
            if (std::from_chars(begin, begin + 2, channels[index], 16).ptr != begin + 2)
                return std::nullopt;
        }
        return CalendarColor { channels[0], channels[1], channels[2] };
    }
    static constexpr std::array<std::pair<std::string_view, CalendarColor>, 20> names { {
        { "black", { 0, 0, 0 } }, { "silver", { 192, 192, 192 } }, { "gray", { 128, 128, 128 } },
        { "grey", { 128, 128, 128 } }, { "white", { 255, 255, 255 } }, { "maroon", { 128, 0, 0 } },
        { "red", { 255, 0, 0 } }, { "purple", { 128, 0, 128 } }, { "fuchsia", { 255, 0, 255 } },
        { "green", { 0, 128, 0 } }, { "lime", { 0, 255, 0 } }, { "olive", { 128, 128, 0 } },
        { "yellow", { 255, 255, 0 } }, { "navy", { 0, 0, 128 } }, { "blue", { 0, 0, 255 } },
        { "teal", { 0, 128, 128 } }, { "aqua", { 0, 255, 255 } }, { "orange", { 255, 165, 0 } },
        { "pink", { 255, 192, 203 } }, { "brown", { 165, 42, 42 } },
    } };
    for (const auto& [name, color] : names) {
        if (name == value)
            return color;
    }
    return std::nullopt;
}

// Seconds since 2001 in the shortest form that reads back exactly, ".0" after whole numbers.
std::string referenceSeconds(Date date)
{
    const double seconds = date.secondsSinceReferenceDate();
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, seconds);
    std::string text(buffer, end);
    if (text.find_first_of(".e") == std::string::npos)
        text += ".0";
    return text;
}

// The instant of a time from a file: in its own zone, in UTC, or (floating times and dates)
// in the calendar's zone.
std::optional<Date> instant(icaltimetype time, const AppCalendar& calendar)
{
    if (icaltime_is_null_time(time))
        return std::nullopt;
    if (!time.is_date && time.zone)
        return Date(static_cast<double>(icaltime_as_timet_with_zone(time, time.zone)));
    const DateComponents components { time.year, time.month, time.day, time.is_date ? 0 : time.hour,
        time.is_date ? 0 : time.minute, time.is_date ? 0 : time.second };
    return calendar.date(components);
}

// A date or date-time property with its zone: the file's VTIMEZONE, else the system's zone of
// that name, else floating.
icaltimetype zonedTime(icalproperty* property, icalcomponent* component)
{
    icaltimetype time = icalproperty_get_datetime_with_component(property, component);
    if (time.is_date || time.zone)
        return time;
    if (icalparameter* tzid = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER)) {
        if (icaltimezone* zone = icaltimezone_get_builtin_timezone(icalparameter_get_tzid(tzid)))
            time.zone = zone;
    }
    return time;
}

std::optional<icaltimetype> propertyTime(icalcomponent* component, icalproperty_kind kind)
{
    icalproperty* property = icalcomponent_get_first_property(component, kind);
    if (!property)
        return std::nullopt;
    const icaltimetype time = zonedTime(property, component);
    return icaltime_is_null_time(time) ? std::nullopt : std::optional(time);
}

std::string text(const char* value)
{
    return value ? std::string(value) : std::string();
}

bool declinedBy(icalcomponent* event, const std::set<std::string>& addresses)
{
    for (icalproperty* attendee = icalcomponent_get_first_property(event, ICAL_ATTENDEE_PROPERTY); attendee;
         attendee = icalcomponent_get_next_property(event, ICAL_ATTENDEE_PROPERTY)) {
        std::string address = lowercaseAscii(text(icalproperty_get_attendee(attendee)));
        if (address.starts_with("mailto:"))
            address.erase(0, 7);
        if (!addresses.contains(address))
            continue;
        icalparameter* status = icalproperty_get_first_parameter(attendee, ICAL_PARTSTAT_PARAMETER);
        if (status && icalparameter_get_partstat(status) == ICAL_PARTSTAT_DECLINED)
            return true;
    }
    return false;
}

// Where an event of one calendar ends relative to its start.
struct Length {
    double seconds = 0; // timed events
    int days = 0; // all-day events
};

Length eventLength(icalcomponent* event, icaltimetype start)
{
    if (const auto end = propertyTime(event, ICAL_DTEND_PROPERTY)) {
        if (start.is_date) {
            // Whole days between the two dates, counted on UTC midnights.
            const auto days = (icaltime_as_timet(*end) - icaltime_as_timet(start)) / 86'400;
            return { 0, static_cast<int>(std::max<decltype(days)>(0, days)) };
        }
        const double seconds = static_cast<double>(icaltime_as_timet_with_zone(*end, end->zone ? end->zone : start.zone))
            - static_cast<double>(icaltime_as_timet_with_zone(start, start.zone));
        return { std::max(0.0, seconds), 0 };
    }
    if (icalproperty* duration = icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY)) {
        const int seconds = icaldurationtype_as_int(icalproperty_get_duration(duration));
        if (start.is_date)
            return { 0, std::max(0, seconds / 86'400) };
        return { std::max(0, seconds) * 1.0, 0 };
    }
    return { 0, start.is_date ? 1 : 0 };
}

struct Window {
    Date start;
    Date end;
    const AppCalendar& calendar;

    bool overlaps(Date from, Date to) const { return from < end && (to > start || from >= start); }
};

// Reads one event's occurrences in the window into `out`.
class Expansion {
public:
    Expansion(const Window& window, const std::set<std::string>& addresses, CalendarColor color,
        std::vector<CalendarOccurrence>& out)
        : window_(window)
        , addresses_(addresses)
        , color_(color)
        , out_(out)
    {
    }

    // A single event or an override: its own times.
    void single(icalcomponent* event)
    {
        const auto start = propertyTime(event, ICAL_DTSTART_PROPERTY);
        if (!start)
            return;
        add(event, *start, eventLength(event, *start));
    }

    // A repeating event without the occurrences that `overridden` replaces.
    void repeating(icalcomponent* event, const std::set<Date>& overridden)
    {
        const auto start = propertyTime(event, ICAL_DTSTART_PROPERTY);
        if (!start)
            return;
        const Length length = eventLength(event, *start);
        std::set<Date> excluded = overridden;
        for (icalproperty* exdate = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); exdate;
             exdate = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY)) {
            if (const auto date = instant(zonedTime(exdate, event), window_.calendar))
                excluded.insert(*date);
        }
        std::set<Date> seen;
        const auto visit = [&](icaltimetype time) {
            const auto date = instant(time, window_.calendar);
            if (date && !excluded.contains(*date) && seen.insert(*date).second)
                add(event, time, length);
        };
        visit(*start);
        for (icalproperty* rrule = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY); rrule;
             rrule = icalcomponent_get_next_property(event, ICAL_RRULE_PROPERTY)) {
            std::unique_ptr<icalrecur_iterator, IteratorFree> iterator(
                icalrecur_iterator_new(icalproperty_get_rrule(rrule), *start));
            if (!iterator)
                continue;
            for (int step = 0; step < maximumIterations && out_.size() < IcsCalendarSource::maximumOccurrences; ++step) {
                icaltimetype next = icalrecur_iterator_next(iterator.get());
                if (icaltime_is_null_time(next))
                    break;
                next.zone = start->zone;
                const auto date = instant(next, window_.calendar);
                if (!date || *date >= window_.end)
                    break;
                visit(next);
            }
        }
        for (icalproperty* rdate = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); rdate;
             rdate = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY)) {
            const icaldatetimeperiodtype value = icalproperty_get_rdate(rdate);
            icaltimetype time = icaltime_is_null_time(value.time) ? value.period.start : value.time;
            if (!time.zone && !time.is_date)
                time.zone = zonedTime(rdate, event).zone;
            visit(time);
        }
    }

private:
    void add(icalcomponent* event, icaltimetype startTime, Length length)
    {
        if (out_.size() >= IcsCalendarSource::maximumOccurrences)
            return;
        const auto start = instant(startTime, window_.calendar);
        if (!start)
            return;
        const Date end = startTime.is_date ? window_.calendar.adding(AppCalendar::Component::day, length.days, *start)
                                           : start->adding(length.seconds);
        if (!window_.overlaps(*start, end))
            return;
        CalendarOccurrence occurrence;
        occurrence.event.id = text(icalcomponent_get_uid(event)) + "@" + referenceSeconds(*start);
        occurrence.event.title = text(icalcomponent_get_summary(event));
        occurrence.event.start = *start;
        occurrence.event.end = end;
        occurrence.event.color = color_;
        occurrence.event.isAllDay = startTime.is_date;
        occurrence.isCancelled = icalcomponent_get_status(event) == ICAL_STATUS_CANCELLED;
        occurrence.isDeclined = declinedBy(event, addresses_);
        out_.push_back(std::move(occurrence));
    }

    const Window& window_;
    const std::set<std::string>& addresses_;
    CalendarColor color_;
    std::vector<CalendarOccurrence>& out_;
};

CalendarColor calendarColor(icalcomponent* calendar)
{
    for (icalproperty* property = icalcomponent_get_first_property(calendar, ICAL_ANY_PROPERTY); property;
         property = icalcomponent_get_next_property(calendar, ICAL_ANY_PROPERTY)) {
        const std::string name = text(icalproperty_get_property_name(property));
        if (name != "COLOR" && name != "X-APPLE-CALENDAR-COLOR")
            continue;
        if (const auto color = parseColor(text(icalproperty_get_value_as_string(property))))
            return *color;
    }
    return {};
}

void expandCalendar(icalcomponent* calendar, const Window& window, const std::set<std::string>& addresses,
    std::vector<CalendarOccurrence>& out)
{
    const CalendarColor color = calendarColor(calendar);
    // Overrides of repeating events, by the occurrence they replace.
    std::map<std::string, std::set<Date>> overridden;
    std::vector<icalcomponent*> events;
    for (icalcomponent* event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); event;
         event = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT))
        events.push_back(event);
    for (icalcomponent* event : events) {
        if (const auto recurrence = propertyTime(event, ICAL_RECURRENCEID_PROPERTY)) {
            if (const auto date = instant(*recurrence, window.calendar))
                overridden[text(icalcomponent_get_uid(event))].insert(*date);
        }
    }
    Expansion expansion(window, addresses, color, out);
    for (icalcomponent* event : events) {
        const bool isOverride = icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY) != nullptr;
        const bool repeats = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY)
            || icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY);
        if (repeats && !isOverride) {
            const auto found = overridden.find(text(icalcomponent_get_uid(event)));
            expansion.repeating(event, found == overridden.end() ? std::set<Date> {} : found->second);
        } else {
            expansion.single(event);
        }
    }
}

} // namespace

struct IcsCalendarSource::ParsedFile {
    std::uintmax_t size = 0;
    fs::file_time_type modified;
    ComponentPointer root;
};

IcsCalendarSource::IcsCalendarSource(
    std::vector<fs::path> paths, std::vector<std::string> userAddresses, std::function<AppCalendar()> calendar)
    : paths_(std::move(paths))
    , userAddresses_(std::move(userAddresses))
    , calendar_(std::move(calendar))
{
}

IcsCalendarSource::~IcsCalendarSource() = default;

std::vector<fs::path> IcsCalendarSource::calendarFiles() const
{
    std::vector<fs::path> files;
    std::error_code error;
    for (const fs::path& path : paths_) {
        if (fs::is_regular_file(path, error)) {
            files.push_back(path);
            continue;
        }
        if (!fs::is_directory(path, error))
            continue;
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(path, error)) {
            if (entry.is_regular_file(error) && isCalendarFile(entry.path()))
                found.push_back(entry.path());
            else if (entry.is_directory(error)) {
                for (const auto& inner : fs::directory_iterator(entry.path(), error)) {
                    if (inner.is_regular_file(error) && isCalendarFile(inner.path()))
                        found.push_back(inner.path());
                }
            }
        }
        std::sort(found.begin(), found.end());
        files.insert(files.end(), found.begin(), found.end());
    }
    return files;
}

std::shared_ptr<const IcsCalendarSource::ParsedFile> IcsCalendarSource::parsed(const fs::path& file)
{
    std::error_code error;
    const std::uintmax_t size = fs::file_size(file, error);
    if (error || size > maximumFileSize)
        return nullptr;
    const fs::file_time_type modified = fs::last_write_time(file, error);
    if (error)
        return nullptr;
    auto cached = std::find_if(cache_.begin(), cache_.end(), [&](const auto& entry) { return entry.first == file; });
    if (cached != cache_.end() && cached->second && cached->second->size == size && cached->second->modified == modified)
        return cached->second;

    std::ifstream stream(file, std::ios::binary);
    std::ostringstream contents;
    contents << stream.rdbuf();
    auto parsedFile = std::make_shared<ParsedFile>();
    parsedFile->size = size;
    parsedFile->modified = modified;
    parsedFile->root.reset(icalparser_parse_string(contents.str().c_str()));
    if (!parsedFile->root)
        Log("calendar").error("Calendar file could not be read: " + file.string());
    if (cached != cache_.end())
        cached->second = parsedFile;
    else
        cache_.emplace_back(file, parsedFile);
    return parsedFile;
}

std::vector<CalendarOccurrence> IcsCalendarSource::occurrences(Date start, Date end)
{
    const std::lock_guard lock(mutex_);
    const AppCalendar calendar = calendar_();
    const Window window { start, end, calendar };
    std::set<std::string> addresses;
    for (const std::string& address : userAddresses_) {
        std::string lowered = lowercaseAscii(address);
        if (lowered.starts_with("mailto:"))
            lowered.erase(0, 7);
        addresses.insert(lowered);
    }
    std::vector<CalendarOccurrence> result;
    for (const fs::path& file : calendarFiles()) {
        const auto parsedFile = parsed(file);
        if (!parsedFile || !parsedFile->root)
            continue;
        icalcomponent* root = parsedFile->root.get();
        if (icalcomponent_isa(root) == ICAL_VCALENDAR_COMPONENT) {
            expandCalendar(root, window, addresses, result);
            continue;
        }
        for (icalcomponent* inner = icalcomponent_get_first_component(root, ICAL_VCALENDAR_COMPONENT); inner;
             inner = icalcomponent_get_next_component(root, ICAL_VCALENDAR_COMPONENT))
            expandCalendar(inner, window, addresses, result);
    }
    return result;
}

void IcsCalendarSource::setChangeHandler(std::function<void()> handler)
{
    const std::lock_guard lock(mutex_);
    watchers_.clear();
    if (!handler)
        return;
    auto shared = std::make_shared<std::function<void()>>(std::move(handler));
    std::set<fs::path> folders;
    std::error_code error;
    for (const fs::path& path : paths_) {
        if (fs::is_directory(path, error)) {
            folders.insert(path);
            for (const auto& entry : fs::directory_iterator(path, error)) {
                if (entry.is_directory(error))
                    folders.insert(entry.path());
            }
        } else {
            folders.insert(path.parent_path());
        }
    }
    for (const fs::path& folder : folders) {
        watchers_.push_back(std::make_unique<FolderWatcher>(folder, [shared](const FolderChange& change) {
            const bool calendarChanged = change.everything
                || std::any_of(change.names.begin(), change.names.end(),
                    [](const std::string& name) { return isCalendarFile(name); });
            if (calendarChanged)
                (*shared)();
        }));
    }
}

} // namespace quorvel

#include "Quorvel/Timetable/CalendarEvents.hpp"

#include <algorithm>

#include <boost/asio/post.hpp>

#include "Platform/Calendar/CalendarSource.hpp"
#include "Platform/Settings/UserDefaults.hpp"

namespace quorvel {

CalendarConsent CalendarConsent::read(const UserDefaults& defaults)
{
    CalendarConsent consent;
    const auto access = defaults.string(accessKey);
    if (access == "granted")
        consent.status = Status::granted;
    else if (access == "denied")
        consent.status = Status::denied;
    consent.paths = defaults.stringArray(pathsKey).value_or(std::vector<std::string> {});
    consent.addresses = defaults.stringArray(addressesKey).value_or(std::vector<std::string> {});
    return consent;
}

void CalendarConsent::write(UserDefaults& defaults) const
{
    if (status == Status::notDetermined)
        defaults.removeObject(accessKey);
    else
        defaults.set(accessKey, status == Status::granted ? "granted" : "denied");
    defaults.set(pathsKey, SettingsValue(paths));
    defaults.set(addressesKey, SettingsValue(addresses));
}

std::shared_ptr<CalendarEvents> CalendarEvents::make(Environment environment)
{
    std::shared_ptr<CalendarEvents> events(new CalendarEvents(std::move(environment)));
    events->openSource();
    return events;
}

CalendarEvents::CalendarEvents(Environment environment)
    : environment_(std::move(environment))
    , consent_(CalendarConsent::read(*environment_.defaults))
{
}

void CalendarEvents::openSource()
{
    source_.reset();
    if (consent_.status != Status::granted || !environment_.openSource)
        return;
    source_ = environment_.openSource(consent_);
    if (!source_)
        return;
    source_->setChangeHandler([weak = weak_from_this(), executor = environment_.executor] {
        boost::asio::post(executor, [weak] {
            if (const auto events = weak.lock())
                events->sourceChanged();
        });
    });
}

void CalendarEvents::sourceChanged()
{
    ++version_;
    listeners_.notify(Change::version);
}

void CalendarEvents::refreshStatus()
{
    CalendarConsent consent = CalendarConsent::read(*environment_.defaults);
    if (consent == consent_)
        return;
    consent_ = std::move(consent);
    openSource();
    ++version_;
    listeners_.notify(Change::status);
    listeners_.notify(Change::version);
}

void CalendarEvents::requestAccess(Window from)
{
    if (consent_.status == Status::notDetermined || isRequesting_)
        ask(from);
}

void CalendarEvents::askAgain(Window from)
{
    ask(from);
}

void CalendarEvents::ask(Window from)
{
    if (isRequesting_) {
        if (environment_.bringPromptForward)
            environment_.bringPromptForward();
        return;
    }
    if (!environment_.prompt)
        return;
    isRequesting_ = true;
    const std::optional<CalendarConsent> answer = environment_.prompt(from);
    isRequesting_ = false;
    if (answer)
        answer->write(*environment_.defaults);
    refreshStatus();
}

DayEvents CalendarEvents::events(Date date)
{
    if (consent_.status != Status::granted || !source_)
        return {};
    const AppCalendar calendar = environment_.calendar();
    const CalendarInterval day = calendar.interval(AppCalendar::Component::day, date);
    DayEvents result;
    for (CalendarOccurrence& occurrence : source_->occurrences(day.start, day.end)) {
        const CalendarEvent& event = occurrence.event;
        const bool inDay = event.start < day.end && (event.end > day.start || event.start >= day.start);
        if (!inDay || occurrence.isCancelled || occurrence.isDeclined)
            continue;
        (event.isAllDay ? result.allDay : result.timed).push_back(std::move(occurrence.event));
    }
    std::stable_sort(result.allDay.begin(), result.allDay.end(), [](const CalendarEvent& a, const CalendarEvent& b) {
        return a.start != b.start ? a.start < b.start : a.title < b.title;
    });
    std::stable_sort(result.timed.begin(), result.timed.end(),
        [](const CalendarEvent& a, const CalendarEvent& b) { return a.start < b.start; });
    return result;
}

} // namespace quorvel

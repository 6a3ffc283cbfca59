#include "Quorvel/ContextEditing/SessionSplitForm.hpp"

#include <algorithm>
#include <map>

#include "ContextCore/Day/CalendarDates.hpp"
#include "ContextCore/Text/LocalizedString.hpp"
#include "Foundation/Text.hpp"

namespace quorvel {

SessionSplitForm::SessionSplitForm(
    std::vector<SessionRecord> sessions, std::vector<ContextRecord> mergedContexts, std::set<std::int64_t> checked)
    : sessions_(std::move(sessions))
    , mergedContexts_(std::move(mergedContexts))
    , checked_(std::move(checked))
{
}

std::vector<SessionRecord> SessionSplitForm::selectedSessions() const
{
    std::vector<SessionRecord> selected;
    std::copy_if(sessions_.begin(), sessions_.end(), std::back_inserter(selected),
        [this](const SessionRecord& session) { return checked_.contains(session.id); });
    return selected;
}

bool SessionSplitForm::isEveryoneChecked() const
{
    return selectedSessions().size() == sessions_.size();
}

std::vector<SessionSplitForm::Day> SessionSplitForm::days(const AppCalendar& calendar) const
{
    std::map<Date, std::vector<SessionRecord>, std::greater<>> byDay;
    for (const auto& session : sessions_)
        byDay[calendar.startOfDay(session.start)].push_back(session);
    std::vector<Day> days;
    for (auto& [start, sessions] : byDay)
        days.push_back({ start, std::move(sessions) });
    return days;
}

std::vector<SessionSplitForm::Choice> SessionSplitForm::choices() const
{
    std::vector<Choice> choices { Choice::newContext() };
    for (const auto& context : mergedContexts_)
        choices.push_back(Choice::restored(context.id));
    return choices;
}

bool SessionSplitForm::canSplit() const
{
    const auto selected = selectedSessions().size();
    if (selected == 0 || selected == sessions_.size())
        return false;
    return !choice_.isNew() || !trimmingWhitespaceAndNewlines(name_).empty();
}

std::optional<SessionSplitForm::Split> SessionSplitForm::split() const
{
    if (!canSplit())
        return std::nullopt;
    SessionSplitDestination destination = choice_.isNew()
        ? SessionSplitDestination(SessionSplit::NewContext { trimmingWhitespaceAndNewlines(name_) })
        : SessionSplitDestination(SessionSplit::Restored { *choice_.restoredID });
    return Split { selectedSessions(), std::move(destination) };
}

std::string SessionSplitForm::dayLabel(Date day, Date now, const AppCalendar& calendar, AppLanguage::Resolved language)
{
    if (calendar.isDateInSameDay(day, now))
        return localizedString("sessionSplitToday", language);
    return CalendarDates::monthDayText(day, calendar, language);
}

void SessionSplitForm::setChecked(std::int64_t sessionID, bool isChecked)
{
    if (isChecked)
        checked_.insert(sessionID);
    else
        checked_.erase(sessionID);
    onChange_.notify();
}

void SessionSplitForm::setName(std::string name)
{
    name_ = std::move(name);
    choice_ = Choice::newContext();
    onChange_.notify();
}

void SessionSplitForm::setNameFocused(bool isFocused)
{
    isNameFocused_ = isFocused;
    if (isFocused)
        choice_ = Choice::newContext();
    onChange_.notify();
}

void SessionSplitForm::select(Choice choice)
{
    choice_ = choice;
    isNameFocused_ = choice.isNew();
    onChange_.notify();
}

void SessionSplitForm::moveChoice(int offset)
{
    const auto all = choices();
    const auto found = std::find(all.begin(), all.end(), choice_);
    if (found == all.end())
        return;
    const auto last = static_cast<long>(all.size()) - 1;
    const auto position = std::clamp(static_cast<long>(found - all.begin()) + offset, 0L, last);
    choice_ = all[static_cast<std::size_t>(position)];
    onChange_.notify();
}

} // namespace quorvel

#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ContextCore/Records/ContextRecord.hpp"
#include "ContextCore/Records/SessionRecord.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "ContextStorage/SessionSplitDestination.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Foundation/Date.hpp"
#include "SharedUI/ChangeCallbacks.hpp"

namespace quorvel {

// The form of the split sheet: which sessions of a context move (checked by day) and where to,
// a new context named in the form or one of the contexts merged into it earlier. It decides
// whether a split may be made and what it hands on; it changes no data. Main thread only.
class SessionSplitForm {
public:
    // Where the checked sessions go: a new context (no id) or the merged context with the id.
    struct Choice {
        std::optional<std::int64_t> restoredID;

        static Choice newContext() { return {}; }
        static Choice restored(std::int64_t contextID) { return { contextID }; }
        bool isNew() const { return !restoredID; }

        friend bool operator==(const Choice&, const Choice&) = default;
    };

    // The sessions that started on one day of the app-language calendar.
    struct Day {
        Date id; // the start of the day
        std::vector<SessionRecord> sessions; // from the earliest

        friend bool operator==(const Day&, const Day&) = default;
    };

    // The sessions to move and where.
    struct Split {
        std::vector<SessionRecord> sessions;
        SessionSplitDestination destination;
    };

    // `sessions` by start, then id; `mergedContexts` in the order to offer them; `checked` the
    // ids checked from the start (ids of no listed session count for nothing).
    SessionSplitForm(
        std::vector<SessionRecord> sessions, std::vector<ContextRecord> mergedContexts, std::set<std::int64_t> checked);

    const std::vector<SessionRecord>& sessions() const { return sessions_; }
    const std::vector<ContextRecord>& mergedContexts() const { return mergedContexts_; }
    const std::set<std::int64_t>& checked() const { return checked_; }
    const Choice& choice() const { return choice_; }
    const std::string& name() const { return name_; }
    bool isNameFocused() const { return isNameFocused_; }
    // Told after every change of the form's state.
    ChangeCallbacks& onChange() { return onChange_; }

    // The listed sessions that are checked, in list order.
    std::vector<SessionRecord> selectedSessions() const;
    // Every listed session is checked: the notice that one has to stay shows.
    bool isEveryoneChecked() const;
    // The day groups, the newest day first; a session belongs to the day it starts on.
    std::vector<Day> days(const AppCalendar& calendar) const;
    // "new" first, then each merged context.
    std::vector<Choice> choices() const;
    // Some but not all sessions checked, and a merged context or a new one with a name that is
    // not blank.
    bool canSplit() const;
    // What the Split button hands on (the trimmed name for a new context); none while
    // canSplit() is false.
    std::optional<Split> split() const;

    // A day group's header: "sessionSplitToday" for the day of `now`, else month and day.
    static std::string dayLabel(Date day, Date now, const AppCalendar& calendar, AppLanguage::Resolved language);

    void setChecked(std::int64_t sessionID, bool isChecked);
    // Typing in the name field chooses a new context.
    void setName(std::string name);
    // Focusing the name field chooses a new context.
    void setNameFocused(bool isFocused);
    // A click on a destination row: chooses it, and puts the focus in the name field for "new"
    // and takes it away otherwise.
    void select(Choice choice);
    // The arrow keys of the name field: the next or previous destination, held at the ends.
    void moveChoice(int offset);

private:
    std::vector<SessionRecord> sessions_;
    std::vector<ContextRecord> mergedContexts_;
    std::set<std::int64_t> checked_;
    Choice choice_;
    std::string name_;
    bool isNameFocused_ = false;
    ChangeCallbacks onChange_;
};

} // namespace quorvel

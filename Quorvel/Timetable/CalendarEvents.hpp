#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/AppCalendar.hpp"
#include "Foundation/Executor.hpp"
#include "Platform/Calendar/CalendarEvent.hpp"
#include "Quorvel/ModelListeners.hpp"

namespace quorvel {

class CalendarSource;
class UserDefaults;

// The events of one day: all-day ones by start, then title; timed ones by start.
struct DayEvents {
    std::vector<CalendarEvent> allDay;
    std::vector<CalendarEvent> timed;

    friend bool operator==(const DayEvents&, const DayEvents&) = default;
};

// The user's consent to read calendars, kept in the settings with the folders and files the user
// chose and the addresses that are the user's own (to recognise declined invitations).
struct CalendarConsent {
    static constexpr const char* accessKey = "calendarAccess"; // "granted" or "denied"
    static constexpr const char* pathsKey = "calendarPaths";
    static constexpr const char* addressesKey = "calendarUserAddresses";

    enum class Status { notDetermined, denied, granted };

    Status status = Status::notDetermined;
    std::vector<std::string> paths; // .ics files and calendar folders
    std::vector<std::string> addresses; // e-mail addresses, without "mailto:"

    static CalendarConsent read(const UserDefaults& defaults);
    void write(UserDefaults& defaults) const;

    friend bool operator==(const CalendarConsent&, const CalendarConsent&) = default;
};

// The app's one reader of the user's calendars: the consent state, a counter that grows with
// every change of the calendars or of the consent, and the events of a day. Nothing is read
// before the user granted access. Confined to the main executor.
class CalendarEvents : public std::enable_shared_from_this<CalendarEvents> {
public:
    enum class Change { status, version };
    using Status = CalendarConsent::Status;
    // A window of the app as the window system names it: the one a request came from, which the
    // question opens over.
    using Window = std::uint32_t;

    struct Environment {
        std::shared_ptr<UserDefaults> defaults;
        // Opens the calendars of a granted consent.
        std::function<std::unique_ptr<CalendarSource>(const CalendarConsent&)> openSource;
        // Asks the user once for consent and the calendars to read, over the window the request
        // came from; none when the user closed the question without answering.
        std::function<std::optional<CalendarConsent>(Window from)> prompt;
        // Brings the question on screen to the front, with the keyboard.
        std::function<void()> bringPromptForward;
        std::function<AppCalendar()> calendar;
        Executor executor; // the main executor
    };

    static std::shared_ptr<CalendarEvents> make(Environment environment);
    CalendarEvents(const CalendarEvents&) = delete;
    CalendarEvents& operator=(const CalendarEvents&) = delete;

    Status status() const { return consent_.status; }
    int version() const { return version_; }

    // Reads the consent again; a change bumps `version` (and opens the calendars when granted).
    void refreshStatus();
    // Asks the user over the window `from`, only while nobody has been asked. While the question
    // is open, a request brings it to the front instead.
    void requestAccess(Window from);
    // Asks the user over the window `from` again, whatever was answered before (after a refusal,
    // say); while the question is open, brings it to the front instead.
    void askAgain(Window from);
    // The day of `date` in the calendar: occurrences overlapping it, without cancelled ones and
    // those the user declined. Empty without consent.
    DayEvents events(Date date);

    ModelListeners<Change>& listeners() { return listeners_; }

private:
    explicit CalendarEvents(Environment environment);
    void ask(Window from);
    void openSource();
    void sourceChanged();

    Environment environment_;
    CalendarConsent consent_;
    std::unique_ptr<CalendarSource> source_;
    int version_ = 0;
    bool isRequesting_ = false;
    ModelListeners<Change> listeners_;
};

} // namespace quorvel

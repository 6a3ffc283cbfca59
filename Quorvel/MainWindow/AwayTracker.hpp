#pragma once

#include <memory>
#include <optional>

#include "ContextCore/Day/AwayReturn.hpp"
#include "Foundation/Executor.hpp"
#include "Platform/Session/AwayEventSource.hpp"

namespace quorvel {

class Clock;
class NotificationCenter;
class UserDefaults;

// Notices the user coming back after being away from the app (it was not active) or from the
// computer (sleep, display sleep, screen lock, screensaver) for at least the time the user chose,
// and then posts "AwayTrackerDidReturn" so that the main window jumps back to today. The machine's
// events come from an AwayEventSource, the app's activation from the program (appActivated,
// appDeactivated). Confined to the main executor.
class AwayTracker {
public:
    static constexpr const char* didReturnNotification = "AwayTrackerDidReturn";
    static constexpr const char* thresholdKey = "returnToTodayMinutes";

    struct Event {
        enum class Kind { begin, end, activate };
        Kind kind;
        AwayTime::Reason reason = AwayTime::Reason::inactive;
    };

    struct Sources {
        std::shared_ptr<UserDefaults> standard;
        std::shared_ptr<NotificationCenter> center;
        std::shared_ptr<Clock> clock;
        std::shared_ptr<AwayEventSource> events; // none: only the app's activation counts
        Executor executor; // the main executor
    };

    explicit AwayTracker(Sources sources);
    AwayTracker(const AwayTracker&) = delete;
    AwayTracker& operator=(const AwayTracker&) = delete;

    // Starts listening to the machine's events; an app that starts in the background counts as
    // away from now. Once.
    void start(bool appIsActive);
    void appActivated() { handle({ Event::Kind::activate }); }
    void appDeactivated() { handle({ Event::Kind::begin, AwayTime::Reason::inactive }); }
    void handle(Event event);

    // The chosen minimum absence in seconds, read at each call: the stored integer minutes 15,
    // 30, 120 or 240; none for 0 (never); one hour for anything else, nothing or a non-integer.
    std::optional<double> returnThreshold() const;

private:
    Sources sources_;
    AwayReturn away_;
    std::unique_ptr<AwaySubscription> subscription_;
};

} // namespace quorvel

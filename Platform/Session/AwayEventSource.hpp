#pragma once

#include <functional>
#include <memory>
#include <set>

#include "Foundation/Executor.hpp"

namespace quorvel {

// The user stepping away from the computer or coming back, as the system reports it.
struct AwayEvent {
    enum class Kind {
        sleep, // the system suspends, or resumes
        displaySleep, // the display powers down, or up
        screenLock, // the session is locked, or unlocked
        screenSaver, // the screensaver starts, or stops
    };

    Kind kind;
    bool away; // false: back

    bool operator==(const AwayEvent&) const = default;
};

// Ends a subscription's deliveries when destroyed.
class AwaySubscription {
public:
    virtual ~AwaySubscription() = default;
};

// Where away events come from. A source that does not exist on the machine never fires.
class AwayEventSource {
public:
    using Handler = std::function<void(AwayEvent)>;

    virtual ~AwayEventSource() = default;

    // Calls `handler` on `executor` for every event of the given kinds, in the order each kind's
    // system source reported them, until the subscription goes.
    [[nodiscard]] virtual std::unique_ptr<AwaySubscription> subscribe(
        std::set<AwayEvent::Kind> kinds, Executor executor, Handler handler)
        = 0;
};

} // namespace quorvel

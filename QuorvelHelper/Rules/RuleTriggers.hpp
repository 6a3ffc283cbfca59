#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "ContextCore/Rules/ContextRule.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Foundation/Executor.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Foundation/Task.hpp"
#include "Platform/Session/AwayEventSource.hpp"

namespace quorvel {

class CalendarDayChange;
class Clock;
class RuleStore;

// Fires the rule triggers that no other part sees: the calendar day changing, the machine waking,
// each schedule trigger's period, and the user's request to run a rule. It also hands every
// changed rule list on (to the quick judge and the analysis) and records it as a snapshot.
// Confined to the main executor; observers and timers live as long as the object.
class RuleTriggers : public std::enable_shared_from_this<RuleTriggers> {
public:
    // A timer per schedule trigger: the rule, the trigger's position and its period.
    struct ScheduleKey {
        std::string rule;
        std::int64_t trigger = 0;
        RuleDuration interval = RuleDuration::hour;

        friend auto operator<=>(const ScheduleKey&, const ScheduleKey&) = default;
    };

    struct Environment {
        Executor executor; // the main executor
        std::shared_ptr<Clock> clock;
        std::shared_ptr<NotificationCenter> center; // rule-store, settings, clock and time-zone changes
        std::shared_ptr<AwayEventSource> awayEvents; // wake; none: never
        std::shared_ptr<RuleStore> ruleStore;
        std::function<AppCalendar()> calendar; // where days begin
        // The analysis's fire of the kind: only for the rule when given, only its trigger at the
        // index when given.
        std::function<boost::asio::awaitable<void>(
            RuleTriggerKind kind, std::optional<std::string> rule, std::optional<std::int64_t> trigger)>
            fire;
        // Hands a changed rule list to the quick judge and the analysis.
        std::function<boost::asio::awaitable<void>(std::vector<ContextRule>)> handOn;
    };

    static std::shared_ptr<RuleTriggers> make(Environment environment);

    RuleTriggers(const RuleTriggers&) = delete;
    ~RuleTriggers();
    RuleTriggers& operator=(const RuleTriggers&) = delete;

    // Once: observes the changes, reads the rules, records them and starts the schedule timers.
    // The rules read here are not handed on: start-up has done that.
    void start();
    // Reads the rules again and hands a changed list on.
    void reload();
    // The relay's request to run a rule now: fires `manual` when the rule has such a trigger.
    void runRule(const std::optional<std::string>& id);

    const std::vector<ContextRule>& sent() const { return sent_; }
    std::vector<ScheduleKey> schedules() const;

private:
    explicit RuleTriggers(Environment environment);

    void syncSchedules();
    void startFire(RuleTriggerKind kind, std::optional<std::string> rule, std::optional<std::int64_t> trigger);
    static boost::asio::awaitable<void> runSchedule(
        std::weak_ptr<RuleTriggers> weak, std::shared_ptr<Clock> clock, ScheduleKey key, CancellationToken token);

    const Environment environment_;
    std::vector<NotificationObserver> observers_;
    std::unique_ptr<AwaySubscription> wakeObservation_;
    std::map<ScheduleKey, Task<void>> schedules_;
    std::vector<ContextRule> sent_;
    std::unique_ptr<CalendarDayChange> dayChange_;
};

} // namespace quorvel

#include "QuorvelHelper/Rules/RuleTriggers.hpp"

#include <set>

#include "AppSupport/RuleStore.hpp"
#include "ContextCore/Rules/RuleChain.hpp"
#include "Foundation/Clock.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "QuorvelHelper/Recording/CalendarDayChange.hpp"
#include "QuorvelHelper/Recording/WakeObservation.hpp"

namespace quorvel {

std::shared_ptr<RuleTriggers> RuleTriggers::make(Environment environment)
{
    return std::shared_ptr<RuleTriggers>(new RuleTriggers(std::move(environment)));
}

RuleTriggers::RuleTriggers(Environment environment)
    : environment_(std::move(environment))
{
}

RuleTriggers::~RuleTriggers()
{
    for (auto& [key, task] : schedules_)
        task.cancel();
}

void RuleTriggers::start()
{
    auto reloader = [weak = weak_from_this()](const Notification&) {
        if (const auto self = weak.lock())
            self->reload();
    };
    observers_.push_back(environment_.center->addObserver(UserDefaults::didChangeNotification, environment_.executor, reloader));
    observers_.push_back(environment_.center->addObserver(RuleStore::didChangeNotification, environment_.executor, reloader));
    dayChange_ = std::make_unique<CalendarDayChange>(environment_.clock, environment_.calendar, environment_.center,
        environment_.executor, [this] { startFire(RuleTriggerKind::dayChanged, std::nullopt, std::nullopt); });
    wakeObservation_ = observeWake(environment_.awayEvents, environment_.executor, [weak = weak_from_this()] {
        if (const auto self = weak.lock()) {
            self->startFire(RuleTriggerKind::woke, std::nullopt, std::nullopt);
            self->dayChange_->refresh();
        }
    });

    sent_ = environment_.ruleStore->rules();
    environment_.ruleStore->writeSnapshot(environment_.clock->now());
    syncSchedules();
}

void RuleTriggers::reload()
{
    std::vector<ContextRule> rules = environment_.ruleStore->rules();
    if (rules == sent_)
        return;
    const std::vector<std::string> switchedOn = RuleChain::turnedOnDayRules(sent_, rules);
    sent_ = rules;
    environment_.ruleStore->writeSnapshot(environment_.clock->now());

    auto handOn = [handOn = environment_.handOn, fire = environment_.fire, rules = std::move(rules), switchedOn](
                      CancellationToken) -> boost::asio::awaitable<void> {
        co_await handOn(rules);
        for (const auto& id : switchedOn)
            co_await fire(RuleTriggerKind::dayChanged, id, std::nullopt);
    };
    Task<void>::spawn(environment_.executor, std::move(handOn));
    syncSchedules();
}

void RuleTriggers::runRule(const std::optional<std::string>& id)
{
    if (!id)
        return;
    for (const auto& rule : environment_.ruleStore->rules()) {
        if (rule.id != *id)
            continue;
        if (std::ranges::any_of(rule.triggers, [](const RuleTrigger& trigger) { return trigger.kind == RuleTriggerKind::manual; }))
            startFire(RuleTriggerKind::manual, rule.id, std::nullopt);
        return;
    }
}

std::vector<RuleTriggers::ScheduleKey> RuleTriggers::schedules() const
{
    std::vector<ScheduleKey> keys;
    for (const auto& [key, task] : schedules_)
        keys.push_back(key);
    return keys;
}

void RuleTriggers::syncSchedules()
{
    std::set<ScheduleKey> wanted;
    for (const auto& rule : sent_) {
        if (!rule.isOn)
            continue;
        for (std::size_t index = 0; index < rule.triggers.size(); ++index) {
            if (rule.triggers[index].kind == RuleTriggerKind::schedule)
                wanted.insert({ rule.id, static_cast<std::int64_t>(index), rule.triggers[index].interval });
        }
    }
    for (auto entry = schedules_.begin(); entry != schedules_.end();) {
        if (wanted.contains(entry->first)) {
            ++entry;
        } else {
            entry->second.cancel();
            entry = schedules_.erase(entry);
        }
    }
    for (const auto& key : wanted) {
        if (schedules_.contains(key))
            continue;
        auto timer = [weak = weak_from_this(), clock = environment_.clock, key](CancellationToken token) {
            return runSchedule(weak, clock, key, token);
        };
        schedules_.emplace(key, Task<void>::spawn(environment_.executor, std::move(timer)));
    }
}

boost::asio::awaitable<void> RuleTriggers::runSchedule(
    std::weak_ptr<RuleTriggers> weak, std::shared_ptr<Clock> clock, ScheduleKey key, CancellationToken token)
{
    while (!token.isCancelled()) {
        try {
            co_await clock->sleep(seconds(key.interval), token);
        } catch (const Cancelled&) {
            co_return;
        }
        const auto self = weak.lock();
        if (!self)
            co_return;
        const auto fire = self->environment_.fire;
        co_await fire(RuleTriggerKind::schedule, key.rule, key.trigger);
    }
}

void RuleTriggers::startFire(RuleTriggerKind kind, std::optional<std::string> rule, std::optional<std::int64_t> trigger)
{
    auto fire = [fire = environment_.fire, kind, rule = std::move(rule), trigger](
                    CancellationToken) -> boost::asio::awaitable<void> { co_await fire(kind, rule, trigger); };
    Task<void>::spawn(environment_.executor, std::move(fire));
}

} // namespace quorvel

#include "ContextCore/Rules/RuleChain.hpp"

#include <algorithm>
#include <deque>

#include "ContextCore/Rules/RuleTargeting.hpp"

namespace quorvel {
namespace {

bool hasTrigger(const ContextRule& rule, auto matches)
{
    return std::ranges::any_of(rule.triggers, matches);
}

bool contains(const auto& ids, std::string_view id)
{
    return ids.find(id) != ids.end();
}

} // namespace

struct RuleChain::Run {
    Step ready;
    Step execute;
    std::int64_t slots = 0;
};

RuleChain::RuleChain(const std::vector<ContextRule>& rules)
{
    std::ranges::copy_if(rules, std::back_inserter(rules_), [](const ContextRule& rule) { return rule.isOn; });
    std::ranges::copy_if(
        rules_, std::back_inserter(ordered_), [](const ContextRule& rule) { return rule.builtIn().has_value(); });
    std::ranges::copy_if(
        rules_, std::back_inserter(ordered_), [](const ContextRule& rule) { return !rule.builtIn().has_value(); });
}

std::vector<ContextRule> RuleChain::ordered() const
{
    return ordered_;
}

std::optional<ContextRule> RuleChain::rule(std::string_view id) const
{
    const auto found = std::ranges::find(rules_, id, &ContextRule::id);
    return found == rules_.end() ? std::nullopt : std::optional(*found);
}

std::vector<ContextRule> RuleChain::fired(RuleTriggerKind kind) const
{
    std::vector<ContextRule> rules;
    std::ranges::copy_if(ordered_, std::back_inserter(rules), [&](const ContextRule& rule) {
        return hasTrigger(rule, [&](const RuleTrigger& trigger) { return trigger.kind == kind; });
    });
    return rules;
}

std::vector<ContextRule> RuleChain::started(std::string_view id) const
{
    return chainedRules(RuleTriggerKind::ruleStarted, id);
}

std::vector<ContextRule> RuleChain::finished(std::string_view id) const
{
    return chainedRules(RuleTriggerKind::ruleFinished, id);
}

std::vector<ContextRule> RuleChain::chainedRules(RuleTriggerKind kind, std::string_view id) const
{
    std::vector<ContextRule> rules;
    std::ranges::copy_if(ordered_, std::back_inserter(rules), [&](const ContextRule& rule) {
        return rule.id != id
            && hasTrigger(rule, [&](const RuleTrigger& trigger) { return trigger.kind == kind && trigger.rule == id; });
    });
    return rules;
}

std::vector<ContextRule> RuleChain::waitingForLaunch() const
{
    auto rules = fired(RuleTriggerKind::launched);
    std::erase_if(rules, [](const ContextRule& rule) {
        return !hasTrigger(rule, [](const RuleTrigger& trigger) {
            return trigger.kind == RuleTriggerKind::recorded || referencesRule(trigger.kind);
        });
    });
    return rules;
}

std::vector<ContextRule> RuleChain::involved(std::string_view id) const
{
    const auto first = rule(id);
    if (!first)
        return {};
    std::vector<ContextRule> result { *first };
    Ids visited { first->id };
    std::deque<std::string> queue { first->id };
    while (!queue.empty()) {
        const std::string current = std::move(queue.front());
        queue.pop_front();
        auto next = started(current);
        const auto finishedRules = finished(current);
        next.insert(next.end(), finishedRules.begin(), finishedRules.end());
        for (auto& chained : next) {
            if (!visited.insert(chained.id).second)
                continue;
            queue.push_back(chained.id);
            result.push_back(std::move(chained));
        }
    }
    return result;
}

std::vector<std::string> RuleChain::turnedOnDayRules(
    const std::vector<ContextRule>& from, const std::vector<ContextRule>& to)
{
    Ids wereOff;
    for (const auto& rule : from) {
        if (!rule.isOn)
            wereOff.insert(rule.id);
    }
    std::vector<std::string> ids;
    if (wereOff.empty())
        return ids;
    for (const auto& rule : to) {
        if (rule.isOn && contains(wereOff, rule.id) && RuleTargeting::target(rule.actions()) == RuleTarget::day)
            ids.push_back(rule.id);
    }
    return ids;
}

// Each awaited operation is made in a statement of its own and awaited by name: GCC 12 frees
// temporaries of a co_await expression twice.
boost::asio::awaitable<void> RuleChain::run(std::string id, std::optional<Link> link, Step ready, Step execute) const
{
    Run run { std::move(ready), std::move(execute) };
    auto chain = step(run, std::move(id), std::move(link), 0, {}, {});
    co_await std::move(chain);
}

boost::asio::awaitable<RuleChain::Ids> RuleChain::step(
    Run& run, std::string id, std::optional<Link> link, std::int64_t slot, Ids done, Ids active) const
{
    const auto found = rule(id);
    if (contains(done, id) || contains(active, id) || !found)
        co_return done;
    auto readiness = run.ready(*found, slot, link);
    if (!co_await std::move(readiness))
        co_return done;
    Ids doneHere = done;
    doneHere.insert(id);
    Ids activeHere = active;
    activeHere.insert(id);

    for (const auto& startedRule : started(id)) {
        if (contains(activeHere, startedRule.id))
            continue;
        ++run.slots;
        auto startedRun
            = step(run, startedRule.id, Link { RuleTriggerKind::ruleStarted, id }, run.slots, {}, activeHere);
        co_await std::move(startedRun);
    }
    auto execution = run.execute(*found, slot, link);
    if (!co_await std::move(execution))
        co_return doneHere;
    for (const auto& finishedRule : finished(id)) {
        auto finishedRun
            = step(run, finishedRule.id, Link { RuleTriggerKind::ruleFinished, id }, slot, std::move(doneHere), active);
        doneHere = co_await std::move(finishedRun);
    }
    co_return doneHere;
}

} // namespace quorvel

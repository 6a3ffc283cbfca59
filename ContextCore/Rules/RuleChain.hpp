#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility> // before boost/asio/awaitable.hpp, which uses std::exchange without including it
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "ContextCore/Rules/ContextRule.hpp"

namespace quorvel {

// The rules that are on, and how they start one another: a `ruleStarted` or `ruleFinished`
// trigger names another rule, and its own rule runs when that rule starts or finishes.
// Every lookup works on the order of `ordered()` and returns copies.
class RuleChain {
public:
    // The cause of a run: the start or finish of another rule. A run started from outside the
    // chain has none.
    struct Link {
        RuleTriggerKind kind = RuleTriggerKind::ruleFinished;
        std::string rule;

        bool operator==(const Link&) const = default;
    };

    // A callback of `run`: given the rule, its slot and the link that led to it.
    using Step
        = std::function<boost::asio::awaitable<bool>(ContextRule rule, std::int64_t slot, std::optional<Link> link)>;

    // Keeps the rules that are on, in their order.
    explicit RuleChain(const std::vector<ContextRule>& rules);

    const std::vector<ContextRule>& rules() const { return rules_; }

    // The built-in rules first, then the others; each group keeps the stored order.
    std::vector<ContextRule> ordered() const;
    // The first rule in stored order with exactly this id.
    std::optional<ContextRule> rule(std::string_view id) const;
    // The rules with a trigger of this kind.
    std::vector<ContextRule> fired(RuleTriggerKind kind) const;
    std::vector<ContextRule> started(std::string_view id) const;
    std::vector<ContextRule> finished(std::string_view id) const;
    // The rules other than `id` itself with a trigger of this kind naming `id`.
    std::vector<ContextRule> chainedRules(RuleTriggerKind kind, std::string_view id) const;
    // The rules fired at launch that are also fired by recording or by other rules.
    std::vector<ContextRule> waitingForLaunch() const;
    // The rule and everything chained to it, breadth first, each once; the rules a rule starts
    // come before those its finish starts. Empty for an unknown id.
    std::vector<ContextRule> involved(std::string_view id) const;

    // The ids of the rules of `to` that write the AI memory (target `day`), are on, and were
    // off in `from`. A rule that is not in `from` is never reported.
    static std::vector<std::string> turnedOnDayRules(
        const std::vector<ContextRule>& from, const std::vector<ContextRule>& to);

    // Runs a rule with everything chained to it, one step after another on the executor of the
    // awaiting coroutine (the caller's strand). `ready` is asked when a rule is about to start;
    // when it declines, nothing of that rule's line runs. Then the rules the rule's start
    // starts run, each in a new slot (1, 2, 3... across the whole run); then `execute` runs the
    // rule; when it succeeds, the rules its finish starts run in the same slot. A rule runs at
    // most once along one line of finishes and never inside the runs its own start started.
    // The chain must outlive the run.
    boost::asio::awaitable<void> run(std::string id, std::optional<Link> link, Step ready, Step execute) const;

private:
    using Ids = std::set<std::string, std::less<>>;
    struct Run;

    boost::asio::awaitable<Ids> step(
        Run& run, std::string id, std::optional<Link> link, std::int64_t slot, Ids done, Ids active) const;

    std::vector<ContextRule> rules_;
    std::vector<ContextRule> ordered_;
};

} // namespace quorvel

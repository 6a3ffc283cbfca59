#include "ContextCore/Rules/RuleChain.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using Resolved = AppLanguage::Resolved;
using Kind = RuleTriggerKind;

struct Trigger {
    Kind kind;
    std::string rule = {};
};

ContextRule rule(std::string id, std::vector<Trigger> triggers = {}, std::string prompt = "{{merge}}", bool isOn = true)
{
    ContextRule result { std::move(id), "name", isOn, {}, RuleHold::none, RuleRest::none, std::move(prompt) };
    for (auto& trigger : triggers)
        result.triggers.push_back({ trigger.kind, {}, RuleDuration::hour, std::move(trigger.rule), {} });
    return result;
}

std::vector<std::string> ids(const std::vector<ContextRule>& rules)
{
    std::vector<std::string> result;
    for (const auto& each : rules)
        result.push_back(each.id);
    return result;
}

std::vector<ContextRule> defaultRules()
{
    std::vector<ContextRule> rules;
    for (const auto builtIn : allCases<BuiltInRule>())
        rules.push_back(ContextRule::builtIn(builtIn, Resolved::english, true));
    return rules;
}

// Lets other work of the executor run, as a pass that waits for a model does.
boost::asio::awaitable<void> suspend()
{
    const auto executor = co_await boost::asio::this_coro::executor;
    co_await boost::asio::post(executor, boost::asio::use_awaitable);
}

// Runs the chain on a strand of its own and records every callback as "ready|execute id slot
// [started|finished by]". The callbacks suspend once each, as real passes do.
std::vector<std::string> runChain(const RuleChain& chain, const std::string& id, std::set<std::string> declined = {},
    std::set<std::string> failing = {})
{
    boost::asio::io_context context;
    std::vector<std::string> events;
    const auto record = [&](const char* what, const ContextRule& rule, std::int64_t slot,
                            const std::optional<RuleChain::Link>& link) {
        std::string event = std::string(what) + " " + rule.id + " " + std::to_string(slot);
        if (link)
            event += std::string(link->kind == Kind::ruleStarted ? " started by " : " finished by ") + link->rule;
        events.push_back(event);
    };
    const auto ready = [&](ContextRule rule, std::int64_t slot,
                           std::optional<RuleChain::Link> link) -> boost::asio::awaitable<bool> {
        co_await suspend();
        record("ready", rule, slot, link);
        co_return !declined.contains(rule.id);
    };
    const auto execute = [&](ContextRule rule, std::int64_t slot,
                             std::optional<RuleChain::Link> link) -> boost::asio::awaitable<bool> {
        co_await suspend();
        record("execute", rule, slot, link);
        co_return !failing.contains(rule.id);
    };
    bool finished = false;
    boost::asio::co_spawn(
        boost::asio::make_strand(context),
        [&]() -> boost::asio::awaitable<void> {
            auto run = chain.run(id, std::nullopt, ready, execute);
            co_await std::move(run);
            finished = true;
        },
        boost::asio::detached);
    context.run();
    EXPECT_TRUE(finished);
    return events;
}

TEST(RuleChain, KeepsRulesThatAreOnAndOrdersBuiltInRulesFirst)
{
    const RuleChain chain({ rule("A"), rule("memory"), rule("off", {}, "", false), rule("B"), rule("quick") });
    EXPECT_EQ(ids(chain.rules()), (std::vector<std::string> { "A", "memory", "B", "quick" }));
    EXPECT_EQ(ids(chain.ordered()), (std::vector<std::string> { "memory", "quick", "A", "B" }));
    EXPECT_EQ(chain.rule("off"), std::nullopt);
    EXPECT_EQ(chain.rule("Memory"), std::nullopt);
    EXPECT_EQ(chain.rule("B")->id, "B");
}

TEST(RuleChain, LookupsOverTheDefaultRules)
{
    const RuleChain chain(defaultRules());
    EXPECT_EQ(ids(chain.fired(Kind::launched)), (std::vector<std::string> { "consolidate", "memory" }));
    EXPECT_EQ(ids(chain.started("logActivity")), std::vector<std::string> { "consolidate" });
    EXPECT_EQ(ids(chain.finished("logActivity")), std::vector<std::string> { "link" });
    EXPECT_EQ(ids(chain.finished("consolidate")), std::vector<std::string> { "split" });
    EXPECT_EQ(ids(chain.waitingForLaunch()), std::vector<std::string> { "consolidate" });
    EXPECT_EQ(ids(chain.involved("logActivity")),
        (std::vector<std::string> { "logActivity", "consolidate", "link", "split" }));
    EXPECT_EQ(ids(chain.involved("memory")), std::vector<std::string> { "memory" });
    EXPECT_TRUE(chain.involved("unknown").empty());
}

TEST(RuleChain, ARuleNeverChainsToItself)
{
    const RuleChain chain({ rule("A", { { Kind::ruleFinished, "A" }, { Kind::ruleStarted, "A" } }) });
    EXPECT_TRUE(chain.finished("A").empty());
    EXPECT_TRUE(chain.started("A").empty());
    EXPECT_EQ(runChain(chain, "A"), (std::vector<std::string> { "ready A 0", "execute A 0" }));
}

TEST(RuleChain, RulesThatFollowEachOthersFinishRunOnce)
{
    const RuleChain chain({ rule("A", { { Kind::ruleFinished, "B" } }), rule("B", { { Kind::ruleFinished, "A" } }) });
    EXPECT_EQ(runChain(chain, "A"),
        (std::vector<std::string> {
            "ready A 0", "execute A 0", "ready B 0 finished by A", "execute B 0 finished by A" }));
}

TEST(RuleChain, RulesThatStartEachOtherRunInsideTheirStarter)
{
    const RuleChain chain({ rule("A", { { Kind::ruleStarted, "B" } }), rule("B", { { Kind::ruleStarted, "A" } }) });
    EXPECT_EQ(runChain(chain, "A"),
        (std::vector<std::string> {
            "ready A 0", "ready B 1 started by A", "execute B 1 started by A", "execute A 0" }));
}

TEST(RuleChain, StartedRulesTakeNewSlotsAndFinishedRulesKeepTheirs)
{
    const RuleChain chain({ rule("A"), rule("B", { { Kind::ruleStarted, "A" } }),
        rule("C", { { Kind::ruleStarted, "A" } }), rule("D", { { Kind::ruleFinished, "B" } }),
        rule("E", { { Kind::ruleFinished, "A" } }), rule("F", { { Kind::ruleStarted, "D" } }) });
    EXPECT_EQ(runChain(chain, "A"),
        (std::vector<std::string> {
            "ready A 0",
            "ready B 1 started by A",
            "execute B 1 started by A",
            "ready D 1 finished by B",
            "ready F 2 started by D",
            "execute F 2 started by D",
            "execute D 1 finished by B",
            "ready C 3 started by A",
            "execute C 3 started by A",
            "execute A 0",
            "ready E 0 finished by A",
            "execute E 0 finished by A",
        }));
}

// The default activity log starts consolidation, whose finish splits; its own finish links,
// whose finish splits again: each started branch begins with nothing done.
TEST(RuleChain, ARuleReachedThroughTwoBranchesRunsInEach)
{
    const RuleChain chain(defaultRules());
    EXPECT_EQ(runChain(chain, "logActivity"),
        (std::vector<std::string> {
            "ready logActivity 0",
            "ready consolidate 1 started by logActivity",
            "execute consolidate 1 started by logActivity",
            "ready split 1 finished by consolidate",
            "execute split 1 finished by consolidate",
            "execute logActivity 0",
            "ready link 0 finished by logActivity",
            "execute link 0 finished by logActivity",
            "ready split 0 finished by link",
            "execute split 0 finished by link",
        }));
}

TEST(RuleChain, DeclinedAndFailedRules)
{
    const RuleChain chain(
        { rule("A"), rule("S", { { Kind::ruleStarted, "A" } }), rule("F", { { Kind::ruleFinished, "A" } }) });
    EXPECT_EQ(runChain(chain, "A", { "A" }), std::vector<std::string> { "ready A 0" });
    EXPECT_EQ(runChain(chain, "A", {}, { "A" }),
        (std::vector<std::string> {
            "ready A 0", "ready S 1 started by A", "execute S 1 started by A", "execute A 0" }));
    EXPECT_EQ(runChain(chain, "A", { "S" }),
        (std::vector<std::string> { "ready A 0", "ready S 1 started by A", "execute A 0", "ready F 0 finished by A",
            "execute F 0 finished by A" }));
    EXPECT_TRUE(runChain(chain, "unknown").empty());
}

TEST(RuleChain, MemoryRulesTurnedBackOn)
{
    auto memoryOff = ContextRule::builtIn(BuiltInRule::memory, Resolved::english, false);
    auto memoryOn = ContextRule::builtIn(BuiltInRule::memory, Resolved::english, true);
    const auto customOff = rule("custom", { { Kind::dayChanged } }, "{{write_memory}}", false);
    const auto customOn = rule("custom", { { Kind::dayChanged } }, "{{write_memory}}", true);
    const auto linkOff = ContextRule::builtIn(BuiltInRule::link, Resolved::english, false);
    const auto linkOn = ContextRule::builtIn(BuiltInRule::link, Resolved::english, true);
    const auto fresh = rule("fresh", { { Kind::dayChanged } }, "{{write_memory}}", true);

    EXPECT_EQ(RuleChain::turnedOnDayRules({ memoryOff, linkOff, customOff }, { linkOn, memoryOn, customOn, fresh }),
        (std::vector<std::string> { "memory", "custom" }));
    EXPECT_TRUE(RuleChain::turnedOnDayRules({ memoryOn, linkOn }, { memoryOn, linkOn, fresh }).empty());
    EXPECT_TRUE(RuleChain::turnedOnDayRules({ memoryOff }, { memoryOff }).empty());
}

} // namespace
} // namespace quorvel

#include <algorithm>
#include <charconv>
#include <cmath>

#include "ContextCore/Rules/BuiltInRule.hpp"
#include "ContextCore/Rules/RuleTiming.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "ContextStorage/QuickJudgmentLog.hpp"
#include "ContextStorage/ScreenJudgment.hpp"
#include "Foundation/Clock.hpp"
#include "ModelCore/ModelGatewayError.hpp"
#include "QuorvelHelper/Analysis/RuleRunTimes.hpp"
#include "QuorvelHelper/Quick/QuickJudge.hpp"

namespace quorvel {

namespace {

// "rule@seconds", the seconds in the shortest form that reads back to the same value.
std::string startingKey(const std::string& rule, Date time)
{
    char digits[64];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), time.secondsSince1970()).ptr;
    return rule + "@" + std::string(digits, end);
}

template <class T> void keepLast(std::deque<T>& list, T value, std::size_t limit)
{
    list.push_back(std::move(value));
    while (list.size() > limit)
        list.pop_front();
}

bool contains(const std::vector<RuleAction>& actions, RuleAction action)
{
    return std::ranges::find(actions, action) != actions.end();
}

} // namespace

boost::asio::awaitable<bool> QuickJudge::judge(std::shared_ptr<Lane> lane, Request request)
{
    const std::string& ruleID = lane->key.rule;
    const std::string key = startingKey(ruleID, request.time);
    if (std::ranges::find(starting_, key) != starting_.end())
        co_return true;
    keepLast(starting_, key, keptJudgments);

    // The rules that start with this one run first, outside the judging turn.
    const auto rule = rules_.find(ruleID);
    if (rule != rules_.end() && rule->second.isOn && rule->second.canRun() && !isDecided(rule->second, request)
        && RuleTiming::isRested(rule->second.rest, environment_.runTimes->lastRun(ruleID), now(), false)) {
        std::vector<std::string> ids { ruleID };
        const bool ready = co_await environment_.modelsReady(std::move(ids));
        if (ready && environment_.runStarted)
            co_await environment_.runStarted(ruleID);
    }

    co_await takeTurn();
    bool ok = false;
    try {
        ok = co_await performJudgment(lane->key, request);
    } catch (...) {
        releaseTurn();
        throw;
    }
    releaseTurn();
    co_return ok;
}

boost::asio::awaitable<void> QuickJudge::takeTurn()
{
    if (!isJudging_) {
        isJudging_ = true;
        co_return;
    }
    // The holder hands the turn straight to the first waiter: isJudging_ stays true.
    co_await awaitOneShot<void>([this](OneShot<void> shot) { judgeWaiters_.push_back(std::move(shot)); });
}

void QuickJudge::releaseTurn()
{
    while (!judgeWaiters_.empty()) {
        const OneShot<void> next = std::move(judgeWaiters_.front());
        judgeWaiters_.pop_front();
        if (next.resume())
            return;
    }
    isJudging_ = false;
}

boost::asio::awaitable<bool> QuickJudge::performJudgment(const LaneKey& key, const Request& request)
{
    const auto found = rules_.find(key.rule);
    if (!environment_.store || found == rules_.end())
        co_return false;
    const ContextRule rule = found->second;
    if (isDecided(rule, request))
        co_return true;
    keepLast(judgedByRule_[rule.id], request.time, keptJudgments);
    if (!rule.isOn || !rule.canRun())
        co_return false;
    if (!RuleTiming::isRested(rule.rest, environment_.runTimes->lastRun(rule.id), now(), false))
        co_return false;
    std::vector<std::string> ids { rule.id };
    if (!co_await environment_.modelsReady(std::move(ids)))
        co_return false;
    environment_.runTimes->setLastRun(now(), rule.id);

    try {
        Asked asked = co_await askIsolated(rule, request, ruleSnapshot_);
        co_await apply(std::move(asked), rule, request);
    } catch (const ModelGatewayError&) {
        co_return false;
    } catch (const std::exception& error) {
        log_.error(rule.id + " 화면 판정 실패: " + error.what());
        co_return false;
    }
    if (environment_.runFinished)
        co_await environment_.runFinished(rule.id);
    co_return true;
}

boost::asio::awaitable<bool> QuickJudge::apply(Asked asked, const ContextRule& rule, const Request& request)
{
    const std::optional<BuiltInRule> builtIn = rule.builtIn();
    const std::vector<RuleAction> actions = rule.actions();
    const bool isQuick = builtIn == BuiltInRule::quick;

    ScreenJudgment::Request made { request.time, request.bundleID, request.host, request.title, asked.keys,
        asked.screens, asked.projectKeys,
        asked.decision.decides()
            || (isQuick && (contains(actions, RuleAction::attach) || contains(actions, RuleAction::create))),
        contains(actions, RuleAction::move), promptVersion };
    const ScreenJudgment judgment = ScreenJudgment::fromDecision(asked.decision, made);
    if (!judgment.isEmpty()) {
        auto write = [judgment](ContextStore& store) { return store.applyScreenJudgment(judgment); };
        const auto applied = co_await environment_.store->call(std::move(write));
        if (judgment.recordsJudgment)
            asked.record.judgedAt = static_cast<std::int64_t>(std::floor(applied.judgedAt.secondsSince1970()));
        if (asked.decision.decides())
            markDecided(request.time);
    }
    if (isQuick && environment_.judgmentLog)
        environment_.judgmentLog->write(asked.record, now(), environment_.calendar());
    co_return true;
}

bool QuickJudge::isDecided(const ContextRule& rule, const Request& request) const
{
    if (std::ranges::find(decided_, request.time) != decided_.end())
        return true;
    if (latestDecided_ && request.time < *latestDecided_)
        return true;
    const auto judged = judgedByRule_.find(rule.id);
    return judged != judgedByRule_.end() && std::ranges::find(judged->second, request.time) != judged->second.end();
}

void QuickJudge::markDecided(Date time)
{
    latestDecided_ = latestDecided_ ? std::max(*latestDecided_, time) : time;
    keepLast(decided_, time, keptJudgments);
}

} // namespace quorvel

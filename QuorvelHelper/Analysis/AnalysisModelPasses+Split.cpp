#include <algorithm>
#include <map>
#include <set>

#include "ContextCore/Analysis/ContextFlagPrompt.hpp"
#include "ContextCore/Analysis/SessionAssignment.hpp"
#include "ContextCore/Quick/QuickFlow.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "QuorvelHelper/Analysis/AnalysisModelPasses.hpp"
#include "QuorvelHelper/Analysis/ModelInputJSON.hpp"
#include "QuorvelHelper/Analysis/SplitInput.hpp"

namespace quorvel {
namespace {

constexpr std::size_t sessionRecentLines = 6;
constexpr std::int64_t sessionFlagLimit = 10;

using SplitTarget = AnalysisModelPasses::SplitTarget;

std::optional<SplitTarget::Session> currentSession(std::optional<ContextStore::SessionActivities> stored)
{
    if (!stored)
        return std::nullopt;
    return SplitTarget::Session { std::move(stored->session), std::move(stored->activities) };
}

void addStored(SplitTarget& target, const std::vector<ActivityRecord>& activities)
{
    for (const auto& activity : activities)
        target.activities.push_back(
            { SessionPlan::ActivityRef::stored(activity.id), activity.start, activity.end, activity.text });
}

// The latest end of the current session's activities.
std::optional<Date> lastEnd(const SplitTarget& target)
{
    std::optional<Date> end;
    if (target.last)
        for (const auto& activity : target.last->activities)
            end = end ? std::max(*end, activity.end) : activity.end;
    return end;
}

// The first entry of each key.
template <class Item, class Key> std::map<std::string, const Item*> firstByKey(const std::vector<Item>& items, Key key)
{
    std::map<std::string, const Item*> byKey;
    for (const Item& item : items)
        byKey.emplace(key(item), &item);
    return byKey;
}

SessionPlan sessionPlan(const SplitTarget& target, const std::vector<std::string>& keys,
    const RuleAnswer::Split* split, double gap)
{
    std::map<std::string, const RuleAnswer::Split::Assignment*> assignments;
    if (split)
        assignments = firstByKey(split->assignments, [](const auto& item) { return item.activityID; });
    std::vector<SessionAssignment::Activity> placed;
    for (std::size_t index = 0; index < target.activities.size(); ++index) {
        const auto assignment = assignments.find(keys[index]);
        const bool wantsNew = assignment != assignments.end() && assignment->second->session == "new";
        placed.push_back({ target.activities[index].start, target.activities[index].end, wantsNew });
    }
    const auto places = SessionAssignment::assign(placed, lastEnd(target), target.last.has_value(), gap);

    SessionPlan plan { .context = target.ref };
    bool continues = false;
    for (std::size_t index = 0; index < target.activities.size(); ++index) {
        const auto& ref = target.activities[index].ref;
        const auto number = places[index].newSessionNumber();
        if (!number) {
            continues = true;
            plan.assignments.push_back({ ref, SessionPlan::Target::existing(target.last->session.id) });
            continue;
        }
        if (static_cast<std::size_t>(*number) == plan.newSessions.size()) {
            const auto assignment = assignments.find(keys[index]);
            const auto* proposal = assignment == assignments.end() ? nullptr : assignment->second;
            const bool named = proposal && !proposal->newSessionName.empty();
            plan.newSessions.push_back({ named ? proposal->newSessionName : target.name,
                proposal ? proposal->reason : "" });
        }
        plan.assignments.push_back({ ref, SessionPlan::Target::newSession(static_cast<std::size_t>(*number)) });
    }
    if (target.last && continues && split && !split->continuedSessionName.empty())
        plan.renamed[target.last->session.id] = split->continuedSessionName;
    return plan;
}

} // namespace

boost::asio::awaitable<std::vector<SessionPlan>> AnalysisModelPasses::splitSessions(
    ContextRule rule, BatchPlan plan, CancellationToken token)
{
    auto targets = co_await splitTargets(std::move(plan));
    co_return co_await planSessions(std::move(rule), std::move(targets), std::move(token));
}

boost::asio::awaitable<std::vector<AnalysisModelPasses::SplitTarget>> AnalysisModelPasses::splitTargets(BatchPlan plan)
{
    const auto store = environment_.store;
    std::map<PlanContextRef, std::vector<std::size_t>> groups;
    for (std::size_t index = 0; index < plan.activities.size(); ++index)
        if (const auto& context = plan.activities[index].context)
            groups[*context].push_back(index);

    std::vector<SplitTarget> targets;
    for (const auto& [ref, indices] : groups) {
        SplitTarget target { .ref = ref };
        for (const std::size_t index : indices) {
            const auto& activity = plan.activities[index];
            target.activities.push_back(
                { SessionPlan::ActivityRef::planned(index), activity.start, activity.end, activity.text });
        }
        if (const auto* key = ref.newKey()) {
            const auto created = std::ranges::find(plan.newContexts, *key, &BatchPlan::NewContext::key);
            if (created != plan.newContexts.end())
                target.name = created->name;
        } else if (store) {
            const auto id = *ref.existingID();
            const auto read = [id, start = plan.start](ContextStore& store) {
                return std::tuple(store.resolvedContext(id), store.sessionBefore(id, start),
                    store.unsessionedActivities(id));
            };
            auto [context, session, unsessioned] = co_await store->call(read);
            if (context)
                target.name = context->name;
            target.last = currentSession(std::move(session));
            addStored(target, unsessioned);
        }
        std::ranges::stable_sort(target.activities, {}, &SplitTarget::Activity::start);
        targets.push_back(std::move(target));
    }
    co_return targets;
}

boost::asio::awaitable<void> AnalysisModelPasses::resplit(
    ContextRule rule, std::vector<std::int64_t> contextIDs, CancellationToken token)
{
    const auto store = environment_.store;
    if (!store)
        co_return;
    const auto readIDs = [](ContextStore& store) { return store.contextsWithUnsessionedActivities(); };
    std::set<std::int64_t> ids(contextIDs.begin(), contextIDs.end());
    const auto unsessioned = co_await store->call(readIDs);
    for (const std::int64_t id : unsessioned)
        ids.insert(id);

    std::vector<SplitTarget> targets;
    for (const std::int64_t id : ids) {
        const auto read = [id](ContextStore& store) {
            auto context = store.resolvedContext(id);
            std::vector<ActivityRecord> activities;
            std::optional<ContextStore::SessionActivities> session;
            // A context merged into another is split under the one it went into.
            if (context && context->id == id) {
                activities = store.unsessionedActivities(id);
                if (!activities.empty())
                    session = store.sessionBefore(id, activities.front().start);
            }
            return std::tuple(std::move(context), std::move(activities), std::move(session));
        };
        auto [context, activities, session] = co_await store->call(read);
        if (activities.empty())
            continue;
        SplitTarget target { .ref = PlanContextRef::existing(id), .name = context->name };
        target.last = currentSession(std::move(session));
        addStored(target, activities);
        targets.push_back(std::move(target));
    }
    if (targets.empty())
        co_return;
    const auto plans = co_await planSessions(std::move(rule), std::move(targets), std::move(token));
    std::vector<std::pair<std::int64_t, SessionPlan>> stored;
    for (const auto& plan : plans)
        stored.emplace_back(*plan.context.existingID(), plan);
    const auto write = [stored](ContextStore& store) { store.applySessionPlans(stored); };
    co_await store->call(write);
}

boost::asio::awaitable<std::vector<SessionPlan>> AnalysisModelPasses::planSessions(
    ContextRule rule, std::vector<SplitTarget> targets, CancellationToken token)
{
    std::erase_if(targets, [](const SplitTarget& target) { return target.activities.empty(); });
    if (targets.empty())
        co_return std::vector<SessionPlan> {};
    const double gap = environment_.sessionGap();
    const auto calendar = environment_.calendar();

    std::vector<SplitInput> inputs;
    std::vector<std::vector<std::string>> keys;
    std::size_t activityNumber = 0;
    for (std::size_t index = 0; index < targets.size(); ++index) {
        const auto& target = targets[index];
        SplitInput input { .contextID = "c" + std::to_string(index + 1), .contextName = target.name };
        if (target.last) {
            SplitInput::Session session { target.last->session.name, {} };
            const auto& activities = target.last->activities;
            const auto shown = std::min(activities.size(), sessionRecentLines);
            for (auto activity = activities.end() - static_cast<std::ptrdiff_t>(shown); activity != activities.end();
                 ++activity)
                session.recentActivities.push_back(QuickFlow::clockTime(activity->start, calendar) + " " + activity->text);
            input.currentSession = std::move(session);
            const auto end = lastEnd(target);
            input.mustStartNew = !end || target.activities.front().start.secondsSince(*end) > gap;
        }
        keys.emplace_back();
        for (const auto& activity : target.activities) {
            keys.back().push_back("a" + std::to_string(++activityNumber));
            input.newActivities.push_back(
                { keys.back().back(), QuickFlow::clockTime(activity.start, calendar), activity.text });
        }
        inputs.push_back(std::move(input));
    }

    std::string flags = ContextFlagPrompt::lines({});
    if (const auto store = environment_.store) {
        const auto readFlags = [](ContextStore& store) { return store.recentFlags(sessionFlagLimit, false); };
        flags = ContextFlagPrompt::lines(co_await store->call(readFlags));
    }
    std::string input = "User-flagged sessions:\n" + flags + "\n\nInput by context:\n"
        + modelInputJSON(std::span<const SplitInput>(inputs));
    const auto answer
        = co_await ask(rule, RuleTarget::unsessioned, ModelTask::split, std::move(input), false, {}, std::move(token));

    const auto splits = firstByKey(answer.split, [](const RuleAnswer::Split& split) { return split.contextID; });
    std::vector<SessionPlan> plans;
    for (std::size_t index = 0; index < targets.size(); ++index) {
        const auto split = splits.find(inputs[index].contextID);
        plans.push_back(sessionPlan(targets[index], keys[index], split == splits.end() ? nullptr : split->second, gap));
    }
    co_return plans;
}

} // namespace quorvel

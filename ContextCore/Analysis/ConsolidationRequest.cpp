#include "ContextCore/Analysis/ConsolidationRequest.hpp"

#include <algorithm>

#include "ContextCore/Rules/RuleAnswer.hpp"
#include "Foundation/Json.hpp"

namespace quorvel {

namespace {

template <typename Item> std::span<const Item> lastOf(std::span<const Item> items, std::size_t count)
{
    return items.last(std::min(items.size(), count));
}

} // namespace

ConsolidationRequest::ConsolidationRequest(
    std::span<const std::pair<ContextRecord, std::vector<ActivityRecord>>> targetInput, Date since,
    std::span<const ContextRecord> recent, std::span<const ActivityRecord> unlinked,
    std::optional<std::int64_t> currentID, PromptKeys projectKeys)
    : projects(std::move(projectKeys))
{
    std::vector<std::int64_t> sentIDs;
    const auto send = [&sentIDs](const ActivityRecord& record) {
        sentIDs.push_back(record.id);
        return SentActivity { "a" + std::to_string(sentIDs.size()), record };
    };

    std::vector<std::int64_t> contextIDs;
    for (const auto& [context, activities] : targetInput) {
        Target target { .context = context };
        std::ranges::copy_if(activities, std::back_inserter(target.activities),
            [since](const ActivityRecord& activity) { return activity.start > since; });
        for (const ActivityRecord& activity : lastOf<ActivityRecord>(target.activities, sentPerTarget))
            target.sent.push_back(send(activity));
        contextIDs.push_back(context.id);
        targets.push_back(std::move(target));
    }

    const std::set<std::int64_t> targetIDs(contextIDs.begin(), contextIDs.end());
    for (const ContextRecord& context : recent) {
        if (compare.size() == compareLimit)
            break;
        if (!targetIDs.contains(context.id))
            compare.push_back(context);
    }

    std::vector<ActivityRecord> candidates;
    std::ranges::copy_if(unlinked, std::back_inserter(candidates),
        [since](const ActivityRecord& activity) { return !activity.contextID && activity.start > since; });
    for (const ActivityRecord& activity : lastOf<ActivityRecord>(candidates, othersLimit))
        others.push_back(send(activity));

    for (const ContextRecord& context : compare)
        contextIDs.push_back(context.id);
    contextKeys = PromptKeys("c", contextIDs);
    activityKeys = PromptKeys("a", sentIDs);

    for (const Target& target : targets) {
        const ContextRecord& context = target.context;
        if (context.status == ContextStatus::open && !context.isPinned && context.id != currentID
            && !target.activities.empty())
            closable.insert(context.id);
    }
}

ConsolidationRequest::ProjectLine ConsolidationRequest::project(const ContextRecord& context) const
{
    if (context.projectID) {
        if (auto key = projects.key(*context.projectID))
            return { *std::move(key), context.isProjectSetByUser };
    }
    return { "", context.projectID.has_value() || context.isProjectSetByUser };
}

bool ConsolidationRequest::hasActivities() const
{
    return !others.empty() || std::ranges::any_of(targets, [](const Target& target) { return !target.sent.empty(); });
}

ConsolidationPlan ConsolidationRequest::plan(const Output& output) const
{
    ConsolidationPlan plan;
    for (const Output::Merge& item : output.merges) {
        const auto keep = contextKeys.id(item.keepID);
        if (!keep)
            continue;
        ConsolidationPlan::Merge merge { .keep = *keep, .name = item.name, .about = item.about };
        for (const std::string& key : item.mergeIDs) {
            if (const auto id = contextKeys.id(key))
                merge.merged.push_back(*id);
        }
        plan.merges.push_back(std::move(merge));
    }

    for (const Output::Rename& item : output.renames) {
        if (const auto id = contextKeys.id(item.contextID))
            plan.renames.push_back({ *id, item.name, item.about });
    }

    for (const Output::Move& item : output.moves) {
        const auto activity = activityKeys.id(item.activityID);
        if (!activity)
            continue;
        if (item.to == "other")
            plan.moves.push_back({ *activity, std::nullopt });
        else if (const auto context = contextKeys.id(item.to))
            plan.moves.push_back({ *activity, *context });
    }

    std::set<std::int64_t> projectSettable;
    for (const Target& target : targets) {
        const ContextRecord& context = target.context;
        if (!context.isProjectSetByUser && (!context.projectID || projects.key(*context.projectID)))
            projectSettable.insert(context.id);
    }
    for (const Output::ProjectChange& item : output.projects) {
        const auto context = contextKeys.id(item.contextID);
        if (!context || !projectSettable.contains(*context))
            continue;
        if (item.to == "none") {
            if (!projects.isEmpty())
                plan.projectChanges.push_back({ *context, std::nullopt });
        } else if (const auto project = projects.id(item.to)) {
            plan.projectChanges.push_back({ *context, *project });
        }
    }

    for (const Output::Close& item : output.closes) {
        const auto context = contextKeys.id(item.contextID);
        if (!context || !closable.contains(*context))
            continue;
        if (const auto activity = activityKeys.id(item.endedActivity))
            plan.closes.push_back({ *context, *activity });
    }
    return plan;
}

ConsolidationPlan ConsolidationRequest::plan(const RuleAnswer& answer) const
{
    Output output;
    for (const RuleAnswer::Merge& item : answer.merge)
        output.merges.push_back(
            { item.keepID, item.mergeIDs, item.name.value_or(""), item.about.value_or(""), item.reason.value_or("") });
    for (const RuleAnswer::Rename& item : answer.rename)
        output.renames.push_back({ item.contextID, item.name, item.about });
    for (const RuleAnswer::Move& item : answer.move)
        output.moves.push_back({ item.activityID.value_or(""), item.to, item.reason.value_or("") });
    for (const RuleAnswer::SetProject& item : answer.setProject)
        output.projects.push_back({ item.contextID, item.to, item.reason.value_or("") });
    for (const RuleAnswer::Close& item : answer.close)
        output.closes.push_back({ item.contextID, item.endedActivity.value_or(""), item.reason.value_or("") });

    ConsolidationPlan result = plan(output);
    for (const RuleAnswer::SetLatest& item : answer.setLatest) {
        if (const auto id = contextKeys.id(item.contextID))
            result.latests.push_back({ *id, item.latest });
    }
    return result;
}

ConsolidationRequest::Output ConsolidationRequest::Output::fromJson(const Json& json, const std::string& path)
{
    const JsonObjectReader reader(json, path);
    return {
        .merges = reader.objects("merges",
            [](const JsonObjectReader& item) {
                return Merge { item.string("keep_id"), item.strings("merge_ids"), item.string("name"),
                    item.string("about"), item.string("reason") };
            }),
        .renames = reader.objects("renames",
            [](const JsonObjectReader& item) {
                return Rename { item.string("context_id"), item.string("name"), item.string("about") };
            }),
        .moves = reader.objects("moves",
            [](const JsonObjectReader& item) {
                return Move { item.string("activity_id"), item.string("to"), item.string("reason") };
            }),
        .projects = reader.objects("projects",
            [](const JsonObjectReader& item) {
                return ProjectChange { item.string("context_id"), item.string("to"), item.string("reason") };
            }),
        .closes = reader.objects("closes",
            [](const JsonObjectReader& item) {
                return Close { item.string("context_id"), item.string("ended_activity"), item.string("reason") };
            }),
    };
}

} // namespace quorvel

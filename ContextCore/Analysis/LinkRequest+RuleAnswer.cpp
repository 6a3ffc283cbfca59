#include "ContextCore/Analysis/LinkRequest.hpp"

#include <algorithm>

#include "ContextCore/Rules/RuleAnswer.hpp"

namespace quorvel {

namespace {

using ContextRef = BatchPlan::ContextRef;

// The link answer's updates, one per context key in the order keys first occur.
class Updates {
public:
    LinkRequest::Output::Update& operator[](const std::string& key)
    {
        const auto [found, isNew] = positions_.try_emplace(key, updates_.size());
        if (isNew)
            updates_.push_back({ .contextRef = key, .status = "open" });
        return updates_[found->second];
    }

    std::vector<LinkRequest::Output::Update> take() && { return std::move(updates_); }

private:
    std::vector<LinkRequest::Output::Update> updates_;
    std::map<std::string, std::size_t, std::less<>> positions_;
};

LinkRequest::Output linkOutput(const RuleAnswer& answer, const PromptKeys& contextKeys,
    const std::set<std::size_t>& pending, std::size_t activityCount)
{
    std::set<std::string, std::less<>> answerNewKeys;
    for (const RuleAnswer::Create& item : answer.create)
        answerNewKeys.insert(item.newKey);

    LinkRequest::Output output;
    for (const RuleAnswer::Attach& item : answer.attach) {
        if (!item.activityID)
            continue;
        const auto index = LinkRequest::activityIndex(*item.activityID, activityCount);
        if (!index || !pending.contains(*index))
            continue;
        const std::string reason = item.reason.value_or("");
        if (contextKeys.id(item.contextID) || !answerNewKeys.contains(item.contextID))
            output.links.push_back({ *item.activityID, "existing", item.contextID, "", reason });
        else
            output.links.push_back({ *item.activityID, "new", "", item.contextID, reason });
    }

    for (const RuleAnswer::Create& item : answer.create) {
        LinkRequest::Output::NewContext context { item.newKey, item.productivity, item.name, item.about };
        const auto rename = std::ranges::find_if(answer.rename.rbegin(), answer.rename.rend(),
            [&](const RuleAnswer::Rename& rename) { return rename.contextID == item.newKey && !rename.name.empty(); });
        if (rename != answer.rename.rend()) {
            context.name = rename->name;
            context.about = rename->about;
        }
        output.newContexts.push_back(std::move(context));
    }

    Updates updates;
    for (const RuleAnswer::SetLatest& item : answer.setLatest)
        updates[item.contextID].latest = item.latest;
    for (const RuleAnswer::Close& item : answer.close)
        updates[item.contextID].status = "done";
    for (const RuleAnswer::SetProject& item : answer.setProject)
        updates[item.contextID].project = item.to;
    for (const RuleAnswer::SetReturn& item : answer.setReturn)
        updates[item.contextID].returnActivity = item.activityID.value_or("");
    output.updates = std::move(updates).take();
    return output;
}

// The key a clashing new-context key gets: key-2, key-3... whichever is free first.
std::string freeKey(const std::string& key, std::set<std::string>& used)
{
    for (std::size_t number = 2;; ++number) {
        std::string candidate = key + "-" + std::to_string(number);
        if (used.insert(candidate).second)
            return candidate;
    }
}

} // namespace

void LinkRequest::apply(const RuleAnswer& answer, BatchPlan& plan) const
{
    const std::vector<std::size_t> pendingList = pending(plan);
    const std::set<std::size_t> pendingSet(pendingList.begin(), pendingList.end());
    const Output output = linkOutput(answer, contextKeys, pendingSet, plan.activities.size());

    BatchPlan working = plan;
    working.newContexts.clear();
    working.updates.clear();
    working.renames.clear();
    apply(output, working);

    const auto newlyLinked = [&pendingList](const BatchPlan& linked) {
        std::set<ContextRef> references;
        for (const std::size_t index : pendingList) {
            if (const auto& context = linked.activities[index].context)
                references.insert(*context);
        }
        return references;
    };
    const std::set<ContextRef> linkedNow = newlyLinked(working);
    std::erase_if(working.newContexts,
        [&](const BatchPlan::NewContext& context) { return !linkedNow.contains(ContextRef::newContext(context.key)); });
    std::erase_if(working.updates, [&](const BatchPlan::ContextUpdate& update) {
        return update.context.newKey() && !linkedNow.contains(update.context);
    });
    for (BatchPlan::ContextUpdate& update : working.updates) {
        if (update.returnActivityIndex && !pendingSet.contains(*update.returnActivityIndex))
            update.returnActivityIndex.reset();
    }

    std::map<std::string, std::string> renamedKeys;
    std::set<std::string> planKeys;
    for (const BatchPlan::NewContext& context : plan.newContexts)
        planKeys.insert(context.key);
    std::set<std::string> usedKeys = planKeys;
    for (const BatchPlan::NewContext& context : working.newContexts)
        usedKeys.insert(context.key);
    for (const BatchPlan::NewContext& context : working.newContexts) {
        if (planKeys.contains(context.key))
            renamedKeys.emplace(context.key, freeKey(context.key, usedKeys));
    }
    const auto mapped = [&renamedKeys](ContextRef reference) {
        if (const std::string* key = reference.newKey()) {
            if (const auto renamed = renamedKeys.find(*key); renamed != renamedKeys.end())
                return ContextRef::newContext(renamed->second);
        }
        return reference;
    };

    for (const std::size_t index : pendingList) {
        BatchPlan::Activity activity = working.activities[index];
        if (activity.context)
            activity.context = mapped(*activity.context);
        plan.activities[index] = std::move(activity);
    }
    for (BatchPlan::NewContext context : working.newContexts) {
        if (const auto renamed = renamedKeys.find(context.key); renamed != renamedKeys.end())
            context.key = renamed->second;
        plan.newContexts.push_back(std::move(context));
    }
    for (BatchPlan::ContextUpdate update : working.updates) {
        update.context = mapped(update.context);
        plan.updates.push_back(std::move(update));
    }

    const std::set<ContextRef> linkedInPlan = newlyLinked(plan);
    for (const RuleAnswer::Rename& item : answer.rename) {
        if (item.name.empty())
            continue;
        const auto id = contextKeys.id(item.contextID);
        if (id && linkedInPlan.contains(ContextRef::existing(*id)))
            plan.renames.push_back({ *id, item.name, item.about });
    }
}

} // namespace quorvel

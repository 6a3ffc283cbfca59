#include "ContextCore/Analysis/LinkRequest.hpp"

#include <algorithm>
#include <limits>

#include "ContextCore/Records/IssueKeys.hpp"
#include "Foundation/Json.hpp"

namespace quorvel {

namespace {

std::vector<std::string> textsOf(const BatchPlan::Activity& activity)
{
    std::vector<std::string> texts { activity.text };
    texts.insert(texts.end(), activity.clues.begin(), activity.clues.end());
    return texts;
}

// An optional sign and decimal digits only; none when it overflows.
std::optional<std::int64_t> decimalInteger(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    std::int64_t value = 0;
    for (const char character : text) {
        if (character < '0' || character > '9')
            return std::nullopt;
        if (value > (std::numeric_limits<std::int64_t>::max() - (character - '0')) / 10)
            return std::nullopt;
        value = value * 10 + (character - '0');
    }
    return negative ? -value : value;
}

} // namespace

LinkRequest::LinkRequest(std::span<const BatchPlan::Activity> activities, std::span<const ContextRecord> recent,
    std::span<const ContextRecord> issueMatched, std::span<const ContextRecord> corrected, PromptKeys projectKeys)
    : projects(std::move(projectKeys))
{
    candidates.assign(
        recent.begin(), recent.begin() + static_cast<std::ptrdiff_t>(std::min(recent.size(), recentLimit)));
    const auto addUnlessPresent = [this](const ContextRecord& context) {
        if (std::ranges::none_of(
                candidates, [&](const ContextRecord& candidate) { return candidate.id == context.id; }))
            candidates.push_back(context);
    };
    std::ranges::for_each(issueMatched.first(std::min(issueMatched.size(), issueMatchedLimit)), addUnlessPresent);
    std::ranges::for_each(corrected, addUnlessPresent);

    std::vector<std::int64_t> ids;
    std::vector<IssueKeys::Keyed<std::int64_t>> keyed;
    for (const ContextRecord& candidate : candidates) {
        ids.push_back(candidate.id);
        keyed.push_back({ candidate.id, candidate.issueKeys });
    }
    contextKeys = PromptKeys("c", ids);
    for (std::size_t index = 0; index < activities.size(); ++index) {
        const auto texts = textsOf(activities[index]);
        if (const auto id = IssueKeys::directMatch<std::int64_t>(texts, keyed))
            fixed.emplace(index, *id);
    }
}

std::set<std::string> LinkRequest::issueKeys(std::span<const BatchPlan::Activity> activities)
{
    std::vector<std::string> texts;
    for (const BatchPlan::Activity& activity : activities) {
        const auto activityTexts = textsOf(activity);
        texts.insert(texts.end(), activityTexts.begin(), activityTexts.end());
    }
    const auto keys = IssueKeys::find(texts);
    return { keys.begin(), keys.end() };
}

std::string LinkRequest::activityKey(std::size_t index)
{
    return "a" + std::to_string(index + 1);
}

std::optional<std::size_t> LinkRequest::activityIndex(std::string_view key, std::size_t count)
{
    if (!key.starts_with('a'))
        return std::nullopt;
    const auto number = decimalInteger(key.substr(1));
    if (!number || *number < 1 || static_cast<std::uint64_t>(*number) > count)
        return std::nullopt;
    return static_cast<std::size_t>(*number - 1);
}

std::vector<std::size_t> LinkRequest::pending(const BatchPlan& plan)
{
    std::vector<std::size_t> indices;
    for (std::size_t index = 0; index < plan.activities.size(); ++index) {
        if (!plan.activities[index].context)
            indices.push_back(index);
    }
    return indices;
}

void LinkRequest::apply(const Output& output, BatchPlan& plan) const
{
    using ContextRef = BatchPlan::ContextRef;
    auto& activities = plan.activities;

    std::map<std::string, const Output::NewContext*, std::less<>> table;
    for (const Output::NewContext& context : output.newContexts) {
        if (!context.name.empty())
            table.try_emplace(context.newKey, &context);
    }
    const auto resolve = [&](std::string_view key) -> std::optional<ContextRef> {
        if (const auto id = contextKeys.id(key))
            return ContextRef::existing(*id);
        if (table.contains(key))
            return ContextRef::newContext(std::string(key));
        return std::nullopt;
    };
    const auto fixedContext = [&](std::size_t index) -> std::optional<ContextRef> {
        const auto found = fixed.find(index);
        return found == fixed.end() ? std::nullopt : std::optional(ContextRef::existing(found->second));
    };

    for (const Output::Link& link : output.links) {
        const auto index = activityIndex(link.activityID, activities.size());
        if (!index)
            continue;
        BatchPlan::Activity& activity = activities[*index];
        if (const auto context = fixedContext(*index)) {
            activity.context = context;
            activity.linkReason = issueKeyReason;
            continue;
        }
        if (link.decision == "other") {
            activity.context.reset();
        } else {
            auto context = resolve(link.contextID);
            if (!context)
                context = resolve(link.newKey);
            activity.context = std::move(context);
        }
        activity.linkReason = link.reason;
    }
    for (const auto& [index, id] : fixed) {
        if (index < activities.size() && !activities[index].context) {
            activities[index].context = ContextRef::existing(id);
            activities[index].linkReason = issueKeyReason;
        }
    }

    std::set<ContextRef> used;
    for (const BatchPlan::Activity& activity : activities) {
        if (activity.context)
            used.insert(*activity.context);
    }

    plan.newContexts.clear();
    for (const auto& [key, context] : table) {
        if (!used.contains(ContextRef::newContext(key)))
            continue;
        const auto productivity = context->productivity == rawValue(ContextProductivity::unproductive)
            ? ContextProductivity::unproductive
            : ContextProductivity::productive;
        plan.newContexts.push_back({ key, productivity, context->name, context->about });
    }

    plan.updates.clear();
    for (const Output::Update& update : output.updates) {
        const auto context = resolve(update.contextRef);
        if (!context || !used.contains(*context))
            continue;
        std::optional<std::size_t> returnIndex = activityIndex(update.returnActivity, activities.size());
        if (returnIndex && activities[*returnIndex].context != context)
            returnIndex.reset();
        plan.updates.push_back({
            .context = *context,
            .latest = update.latest,
            .isDone = update.status == "done",
            .projectID = projects.id(update.project),
            .returnActivityIndex = returnIndex,
        });
    }
}

LinkRequest::Output LinkRequest::Output::fromJson(const Json& json, const std::string& path)
{
    const JsonObjectReader reader(json, path);
    return {
        .links = reader.objects(
            "links",
            [](const JsonObjectReader& item) {
                return Link { item.string("activity_id"), item.string("decision"), item.string("context_id"),
                    item.string("new_key"), item.string("reason") };
            }),
        .newContexts = reader.objects(
            "new_contexts",
            [](const JsonObjectReader& item) {
                return NewContext { item.string("new_key"), item.string("productivity"), item.string("name"),
                    item.string("about") };
            }),
        .updates = reader.objects(
            "updates",
            [](const JsonObjectReader& item) {
                return Update { item.string("context_ref"), item.optionalString("latest"), item.string("status"),
                    item.string("project"), item.string("return_activity") };
            }),
    };
}

} // namespace quorvel

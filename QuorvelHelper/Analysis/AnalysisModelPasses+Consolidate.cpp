#include <map>

#include "ContextCore/Analysis/ConsolidationFlow.hpp"
#include "ContextCore/Analysis/ConsolidationRequest.hpp"
#include "ContextCore/Analysis/ContextFlagPrompt.hpp"
#include "ContextCore/Quick/QuickFlow.hpp"
#include "ContextCore/Rules/PromptRules.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "Foundation/Text.hpp"
#include "Foundation/Utf8.hpp"
#include "QuorvelHelper/Analysis/AnalysisModelPasses.hpp"
#include "QuorvelHelper/Analysis/ConsolidateContextView.hpp"
#include "QuorvelHelper/Analysis/ModelInputJSON.hpp"
#include "QuorvelHelper/Analysis/ProjectInputs.hpp"

namespace quorvel {
namespace {

constexpr double firstWindow = 86400;
constexpr double compareWindow = 14 * 86400.0;
constexpr std::size_t activityTextLength = 90;
constexpr std::size_t activityClueLimit = 5;
constexpr std::size_t appLabelLength = 14;
constexpr std::size_t judgmentLineLimit = 12;
constexpr std::int64_t flagLimit = 20;

std::string minuteText(Date date, const AppCalendar& calendar)
{
    return QuickFlow::clockTime(date, calendar).substr(0, 5);
}

// "a3 09:05 text | clues: one, two"
std::string sentActivityLine(const ConsolidationRequest::SentActivity& sent, const AppCalendar& calendar)
{
    const auto& activity = sent.record;
    std::string clues;
    for (std::size_t index = 0; index < std::min(activity.clues.size(), activityClueLimit); ++index)
        clues += (index == 0 ? "" : ", ") + activity.clues[index];
    return sent.key + " " + minuteText(activity.start, calendar) + " " + graphemePrefix(activity.text, activityTextLength)
        + " | clues: " + clues;
}

} // namespace

boost::asio::awaitable<std::vector<std::int64_t>> AnalysisModelPasses::consolidateContexts(
    ContextRule rule, CancellationToken token)
{
    const auto store = environment_.store;
    if (!store)
        co_return std::vector<std::int64_t> {};
    const auto readLatest = [](ContextStore& store) { return store.latestActivityStart(); };
    const auto latest = co_await store->call(readLatest);
    if (!latest)
        co_return std::vector<std::int64_t> {};
    const Date now = environment_.now();
    const auto calendar = environment_.calendar();
    const auto readLast = [](ContextStore& store) { return store.lastConsolidation(); };
    const Date since = (co_await store->call(readLast)).value_or(now.adding(-firstWindow));
    const auto readManual = [](ContextStore& store) { return store.manualContextsWithNewActivities(); };
    const auto manual = co_await store->call(readManual);
    // Nothing to ask: the consolidation has reached the latest activity.
    const auto moveOn = [latest = *latest](ContextStore& store) { store.setLastConsolidation(latest); };

    const auto readRecent = [since](ContextStore& store) { return store.contexts(since); };
    const auto recent = co_await store->call(readRecent);
    if (recent.empty()) {
        co_await store->call(moveOn);
        co_return std::vector<std::int64_t> {};
    }
    const auto readCompare = [from = now.adding(-compareWindow)](ContextStore& store) { return store.contexts(from); };
    const auto compare = co_await store->call(readCompare);
    const auto projects = co_await loadProjectViews(store);
    const auto readJudgments = [since](ContextStore& store) { return store.judgments(since); };
    std::map<std::int64_t, std::vector<ContextStore::JudgedScreen>> judgments;
    auto judgmentRows = co_await store->call(readJudgments);
    for (auto& judgment : judgmentRows)
        judgments[judgment.contextID].push_back(std::move(judgment));
    const auto readCorrected = [](ContextStore& store) { return store.contextsWithProductivityCorrections(); };
    const auto corrected = co_await store->call(readCorrected);
    const auto readCurrent = [](ContextStore& store) { return store.currentContextStatus(); };
    const auto current = (co_await store->call(readCurrent)).context;

    std::vector<std::pair<ContextRecord, std::vector<ActivityRecord>>> targetInput;
    for (const auto& context : recent) {
        const auto readActivities = [id = context.id](ContextStore& store) {
            return store.recentActivities(id, std::nullopt);
        };
        auto activities = co_await store->call(readActivities);
        targetInput.emplace_back(context, std::move(activities));
    }
    const auto readWindow = [since, now](ContextStore& store) { return store.activities(since, now); };
    const auto window = co_await store->call(readWindow);
    const ConsolidationRequest request(targetInput, since, compare, window,
        current ? std::optional(current->id) : std::nullopt, projects.keys);

    std::vector<ConsolidateContextView> views;
    std::vector<ConsolidationFlow::Item> flow;
    const auto view = [&](const ContextRecord& context, bool compareOnly) {
        const auto project = request.project(context);
        return ConsolidateContextView {
            .id = request.contextKeys.key(context.id).value_or(""),
            .productivity = context.productivity == ContextProductivity::unproductive ? "unproductive" : "productive",
            .productivityFixed = corrected.contains(context.id),
            .name = context.name,
            .nameFixed = context.isNameSetByUser,
            .about = context.about,
            .compareOnly = compareOnly,
            .project = project.key,
            .projectFixed = compareOnly || project.isFixed,
            .canClose = request.closable.contains(context.id),
        };
    };
    for (const auto& target : request.targets) {
        auto targetView = view(target.context, false);
        for (const auto& sent : target.sent)
            targetView.activities.push_back(sentActivityLine(sent, calendar));
        for (const auto& activity : target.activities)
            flow.push_back({ activity.start, targetView.id, graphemePrefix(activity.app, appLabelLength) });
        if (target.activities.empty()) {
            const auto found = judgments.find(target.context.id);
            const auto& rows = found == judgments.end() ? std::vector<ContextStore::JudgedScreen> {} : found->second;
            std::vector<std::string> lines;
            for (const auto& row : rows) {
                const auto label = row.host ? *row.host : row.bundleID.value_or(std::string(PromptRules::unknown));
                flow.push_back({ row.judgedAt, targetView.id, label + " (judgment only)" });
                lines.push_back(trimmingWhitespace(minuteText(row.judgedAt, calendar) + " "
                    + row.bundleID.value_or(std::string(PromptRules::unknown)) + " " + row.host.value_or("")));
            }
            if (lines.size() > judgmentLineLimit)
                lines.erase(lines.begin(), lines.end() - judgmentLineLimit);
            targetView.judgments = std::move(lines);
        }
        targetView.latest = target.context.latest;
        views.push_back(std::move(targetView));
    }
    for (const auto& context : request.compare)
        views.push_back(view(context, true));
    std::vector<std::string> otherLines;
    for (const auto& sent : request.others)
        otherLines.push_back(sentActivityLine(sent, calendar));
    if (request.activityKeys.isEmpty()) {
        co_await store->call(moveOn);
        co_return std::vector<std::int64_t> {};
    }

    const auto flowLines = ConsolidationFlow::lines(flow, ConsolidationFlow::lineLimit,
        [&calendar](const ConsolidationFlow::Item& item) { return minuteText(item.time, calendar); });
    const auto readFlags = [](ContextStore& store) { return store.recentFlags(flagLimit, true); };
    const auto flags = co_await store->call(readFlags);
    std::vector<std::int64_t> targetIDs;
    for (const auto& target : request.targets)
        targetIDs.push_back(target.context.id);
    const auto readJudged = [since, now, targetIDs](ContextStore& store) {
        return store.judgedAppsAndSites(since, now, targetIDs);
    };
    const auto judged = co_await store->call(readJudged);
    auto apps = judged.apps;
    for (const auto& target : request.targets)
        for (const auto& sent : target.sent)
            apps.push_back(sent.record.app);
    for (const auto& sent : request.others)
        apps.push_back(sent.record.app);
    const auto readMemory = [](ContextStore& store) { return std::pair(store.aiMemory(), store.projects()); };
    const auto [memory, projectList] = co_await store->call(readMemory);
    const auto notes = memory.block(projectList, apps, judged.sites);

    std::string input = "Contexts (with activities):\n" + modelInputJSON(std::span<const ConsolidateContextView>(views))
        + "\n\nTime flow (time context app):\n" + linesOrNone(flowLines) + "\n\nOther activities:\n"
        + linesOrNone(otherLines) + "\n\nProjects:\n" + projects.projectsText + "\n\nUser-corrected projects:\n"
        + projects.correctionsText + "\n\nUser-flagged contexts and sessions:\n" + ContextFlagPrompt::lines(flags)
        + PromptRules::memorySection(notes);
    const auto answer = co_await ask(rule, RuleTarget::recentContexts, ModelTask::consolidate, std::move(input),
        notes.has_value(), {}, std::move(token));
    const auto apply = [plan = request.plan(answer), since, latest = *latest, manual](ContextStore& store) {
        return store.applyConsolidationPlan(plan, since, latest, manual);
    };
    co_return co_await store->call(apply);
}

} // namespace quorvel

#include <set>

#include "ContextCore/Analysis/ContextFlagPrompt.hpp"
#include "ContextCore/Analysis/LinkRequest.hpp"
#include "ContextCore/Quick/QuickFlow.hpp"
#include "ContextCore/Records/IssueKeys.hpp"
#include "ContextCore/Rules/PromptRules.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "QuorvelHelper/Analysis/AnalysisModelPasses.hpp"
#include "QuorvelHelper/Analysis/LinkActivityView.hpp"
#include "QuorvelHelper/Analysis/LinkContextView.hpp"
#include "QuorvelHelper/Analysis/ModelInputJSON.hpp"
#include "QuorvelHelper/Analysis/ProjectInputs.hpp"

namespace quorvel {
namespace {

constexpr double recentContextWindow = 14 * 86400.0;
constexpr std::int64_t candidateActivityLimit = 8;
constexpr std::size_t candidateRecentLines = 3;
constexpr std::size_t candidateClueLimit = 20;
constexpr std::int64_t linkFlagLimit = 20;

// The clues of the context's activities that name no other context's issue key, each once, the
// last 20.
std::vector<std::string> candidateClues(const ContextRecord& context, const std::vector<ActivityRecord>& activities)
{
    const std::set<std::string> own(context.issueKeys.begin(), context.issueKeys.end());
    std::vector<std::string> clues;
    for (const auto& activity : activities)
        for (const auto& clue : activity.clues) {
            const std::string texts[] { clue };
            bool foreign = false;
            for (const auto& key : IssueKeys::find(texts))
                foreign = foreign || !own.contains(key);
            if (!foreign)
                clues.push_back(clue);
        }
    clues = uniqued(clues);
    if (clues.size() > candidateClueLimit)
        clues.erase(clues.begin(), clues.end() - candidateClueLimit);
    return clues;
}

} // namespace

boost::asio::awaitable<BatchPlan> AnalysisModelPasses::linkActivities(
    ContextRule rule, BatchPlan plan, CancellationToken token)
{
    const auto store = environment_.store;
    if (!store)
        co_return plan;
    const auto calendar = environment_.calendar();

    const auto readRecent = [since = plan.start.adding(-recentContextWindow)](ContextStore& store) {
        return store.contexts(since);
    };
    const auto recent = co_await store->call(readRecent);
    const auto readIssueMatched = [keys = LinkRequest::issueKeys(plan.activities)](ContextStore& store) {
        return store.contexts(keys);
    };
    const auto issueMatched = co_await store->call(readIssueMatched);
    const auto readCorrected = [from = plan.start, to = plan.end](ContextStore& store) {
        return store.correctedJudgments(from, to);
    };
    std::vector<std::pair<Date, ContextRecord>> corrections;
    const auto correctedJudgments = co_await store->call(readCorrected);
    for (const auto& judged : correctedJudgments) {
        const auto resolve = [id = judged.contextID](ContextStore& store) { return store.resolvedContext(id); };
        if (auto context = co_await store->call(resolve))
            corrections.emplace_back(judged.judgedAt, std::move(*context));
    }
    const auto projects = co_await loadProjectViews(store);
    std::vector<ContextRecord> corrected;
    for (const auto& [time, context] : corrections)
        corrected.push_back(context);
    const LinkRequest request(plan.activities, recent, issueMatched, corrected, projects.keys);
    const auto readManual = [](ContextStore& store) { return store.manualContextsAwaitingConsolidation(); };
    const auto manual = co_await store->call(readManual);

    std::vector<LinkContextView> contextViews;
    for (const auto& candidate : request.candidates) {
        const auto readActivities = [id = candidate.id](ContextStore& store) {
            return store.recentActivities(id, candidateActivityLimit);
        };
        const auto activities = co_await store->call(readActivities);
        std::vector<std::string> recentLines;
        const auto shown = std::min(activities.size(), candidateRecentLines);
        for (auto activity = activities.end() - static_cast<std::ptrdiff_t>(shown); activity != activities.end();
             ++activity)
            recentLines.push_back(QuickFlow::clockTime(activity->start, calendar) + " " + activity->text);
        const auto projectKey = candidate.projectID ? projects.keys.key(*candidate.projectID) : std::nullopt;
        contextViews.push_back({
            .id = request.contextKeys.key(candidate.id).value_or(""),
            .productivity = candidate.productivity == ContextProductivity::unproductive ? "unproductive" : "productive",
            .name = candidate.name,
            .about = candidate.about,
            .status = candidate.status == ContextStatus::closed ? "closed" : "open",
            .latest = candidate.latest,
            .clues = candidateClues(candidate, activities),
            .recent = std::move(recentLines),
            .lastActive = linkTimeText(candidate.lastActivityAt, calendar),
            .project = projectKey.value_or(""),
            .projectFixed = candidate.projectID ? true : candidate.isProjectSetByUser,
            .userCreated = manual.contains(candidate.id),
        });
    }

    std::vector<LinkActivityView> activityViews;
    for (const std::size_t index : LinkRequest::pending(plan)) {
        const auto& activity = plan.activities[index];
        const auto fixed = request.fixed.find(index);
        activityViews.push_back({
            .activityID = LinkRequest::activityKey(index),
            .start = QuickFlow::clockTime(activity.start, calendar),
            .end = QuickFlow::clockTime(activity.end, calendar),
            .app = activity.app,
            .text = activity.text,
            .clues = activity.clues,
            .fixedContextID = fixed == request.fixed.end() ? "" : request.contextKeys.key(fixed->second).value_or(""),
        });
    }

    std::vector<std::string> correctionLines;
    for (const auto& [time, context] : corrections)
        correctionLines.push_back(
            QuickFlow::clockTime(time, calendar) + " → " + request.contextKeys.key(context.id).value_or(""));
    const auto productivity = co_await productivityCorrectionsText(store);
    const auto readFlags = [](ContextStore& store) { return store.recentFlags(linkFlagLimit, true); };
    const auto flags = co_await store->call(readFlags);
    const auto readJudged = [from = plan.start, to = plan.end](ContextStore& store) {
        return store.judgedAppsAndSites(from, to, std::nullopt);
    };
    const auto judged = co_await store->call(readJudged);
    auto apps = judged.apps;
    for (const auto& activity : plan.activities)
        apps.push_back(activity.app);
    const auto readMemory = [](ContextStore& store) { return std::pair(store.aiMemory(), store.projects()); };
    const auto [memory, projectList] = co_await store->call(readMemory);
    const auto notes = memory.block(projectList, apps, judged.sites);

    std::string input = "Existing contexts:\n" + modelInputJSON(std::span<const LinkContextView>(contextViews))
        + "\n\nUser-corrected judgments:\n" + linesOrNone(correctionLines) + "\n\nUser-corrected productivity:\n"
        + productivity + "\n\nProjects:\n" + projects.projectsText + "\n\nUser-corrected projects:\n"
        + projects.correctionsText + "\n\nUser-flagged contexts and sessions:\n" + ContextFlagPrompt::lines(flags)
        + "\n\nNew activities:\n" + modelInputJSON(std::span<const LinkActivityView>(activityViews))
        + PromptRules::memorySection(notes);

    const auto answer = co_await ask(
        rule, RuleTarget::newActivities, ModelTask::link, std::move(input), notes.has_value(), {}, std::move(token));
    request.apply(answer, plan);
    co_return plan;
}

} // namespace quorvel

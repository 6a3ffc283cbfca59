#include <algorithm>
#include <cmath>
#include <set>

#include "ContextCore/Quick/QuickEngine.hpp"
#include "ContextCore/Quick/QuickOutput.hpp"
#include "ContextCore/Rules/RuleRequest.hpp"
#include "ContextCore/Rules/RuleTarget.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "Foundation/Clock.hpp"
#include "Foundation/RawValue.hpp"
#include "QuorvelHelper/Quick/QuickJudge.hpp"
#include "QuorvelHelper/Quick/QuickJudgeError.hpp"

namespace quorvel {

namespace {

std::int64_t wholeSeconds(Date date)
{
    return static_cast<std::int64_t>(std::floor(date.secondsSince1970()));
}

// What the store says about one judged frame, read in one visit.
struct Gathered {
    std::vector<ContextRecord> candidates;
    std::set<std::int64_t> openIDs;
    std::optional<std::int64_t> correctedID;
    std::vector<JudgedScreen> screens; // guess only
    ProjectInputs projects;
    std::set<std::int64_t> userCreated;
    std::string productivityCorrections;
    std::optional<std::string> memory;
    QuickFlow flow;
    std::map<std::int64_t, ContextStage> stages; // guess only
};

} // namespace

std::optional<std::string> QuickJudge::memoryText(const Request& request, ContextStore& store,
    const std::function<std::optional<std::string>(const std::string&)>& appName)
{
    std::vector<std::string> apps;
    if (request.bundleID)
        apps.push_back(appName(*request.bundleID).value_or(*request.bundleID));
    std::vector<std::string> sites;
    if (request.host) {
        if (auto domain = store.siteDomain(*request.host))
            sites.push_back(std::move(*domain));
    }
    const AIMemory memory = store.aiMemory();
    const std::vector<ProjectRecord> projects = store.projects();
    return memory.block(projects, apps, sites);
}

boost::asio::awaitable<QuickJudge::Asked> QuickJudge::ask(
    ContextRule rule, Request request, std::optional<std::string> snapshot)
{
    return actor_.call(&QuickJudge::askIsolated, shared_from_this(), std::move(rule), std::move(request),
        std::move(snapshot));
}

boost::asio::awaitable<QuickJudge::Asked> QuickJudge::askIsolated(
    ContextRule rule, Request request, std::optional<std::string> snapshot)
{
    // 1. The images, each made once for every judgment that shows its screenshot.
    const std::optional<Bytes>& current = request.image.jpeg();
    if (!current)
        throw QuickJudgeError("The screenshot could not be encoded as JPEG");
    const std::optional<Bytes>& previous = request.previousImage.jpeg();

    const std::vector<RuleAction> actions = rule.actions();
    const bool guess = std::ranges::find(actions, RuleAction::guess) != actions.end();
    const int captureInterval = environment_.captureInterval();

    // 2-16. Everything the store knows, in one visit of its worker.
    auto gather = [request, guess, captureInterval, projectInputs = environment_.projectInputs,
                      productivityCorrections = environment_.productivityCorrections,
                      appName = environment_.appName](ContextStore& store) {
        Gathered gathered;
        std::vector<ContextRecord> candidates = store.openContexts();
        for (const auto& context : candidates)
            gathered.openIDs.insert(context.id);
        for (auto& context : store.contexts(request.time.adding(-recentContextSeconds))) {
            if (!gathered.openIDs.contains(context.id))
                candidates.push_back(std::move(context));
        }
        if (candidates.size() > candidateLimit)
            candidates.resize(candidateLimit);
        auto append = [&candidates](std::optional<ContextRecord> context) {
            if (context && std::ranges::none_of(candidates, [&](const ContextRecord& c) { return c.id == context->id; }))
                candidates.push_back(std::move(*context));
        };
        std::optional<ContextRecord> corrected = store.correctedContext(request.bundleID, request.host);
        if (corrected)
            gathered.correctedID = corrected->id;
        append(std::move(corrected));
        append(store.currentContextStatus().context);
        if (guess) {
            gathered.screens = store.recentJudgedScreens(request.time);
            for (const auto& screen : gathered.screens) {
                if (screen.contextID
                    && std::ranges::none_of(candidates, [&](const ContextRecord& c) { return c.id == *screen.contextID; }))
                    append(store.resolvedContext(*screen.contextID));
            }
        }
        gathered.candidates = std::move(candidates);
        gathered.projects = projectInputs ? projectInputs(store) : ProjectInputs { {}, "none", "none" };
        gathered.userCreated = store.manualContextsAwaitingConsolidation();
        gathered.productivityCorrections = productivityCorrections ? productivityCorrections(store) : "none";
        gathered.memory = memoryText(request, store, appName);
        gathered.flow = store.quickFlow(request.time, captureInterval);
        if (guess) {
            std::vector<std::int64_t> ids;
            for (const auto& context : gathered.candidates)
                ids.push_back(context.id);
            gathered.stages = store.contextStages(ids);
        }
        return gathered;
    };
    Gathered gathered = co_await environment_.store->call(std::move(gather));

    // 9. Context keys in candidate order.
    Asked asked;
    std::map<std::int64_t, std::string> contextKey;
    for (std::size_t index = 0; index < gathered.candidates.size(); ++index) {
        const std::string key = "c" + std::to_string(index + 1);
        asked.keys.emplace(key, gathered.candidates[index].id);
        contextKey.emplace(gathered.candidates[index].id, key);
    }
    asked.projectKeys = gathered.projects.keys;

    // 12-18. The input.
    const AppCalendar calendar = environment_.calendar();
    QuickJudgmentInput input;
    input.time = QuickFlow::clockTime(request.time, calendar);
    if (!request.bundleID)
        input.app = "unknown";
    else if (const auto name = environment_.appName(*request.bundleID))
        input.app = *name + " (" + *request.bundleID + ")";
    else
        input.app = *request.bundleID;
    input.host = request.host.value_or("none");
    input.title = request.title.value_or("none");
    for (std::size_t index = 0; index < gathered.candidates.size(); ++index) {
        const ContextRecord& context = gathered.candidates[index];
        QuickJudgmentInput::Candidate candidate;
        candidate.id = "c" + std::to_string(index + 1);
        candidate.productivity = std::string(rawValue(context.productivity));
        candidate.name = context.name;
        candidate.about = context.about;
        candidate.latest = context.latest;
        candidate.isOpen = gathered.openIDs.contains(context.id);
        candidate.project = context.projectID ? gathered.projects.keys.key(*context.projectID).value_or("") : "";
        candidate.projectFixed = context.projectID.has_value() || context.isProjectSetByUser;
        candidate.userCreated = gathered.userCreated.contains(context.id);
        input.contexts.push_back(std::move(candidate));
    }
    input.corrected = gathered.correctedID ? contextKey.at(*gathered.correctedID) : "none";
    input.productivityCorrections = gathered.productivityCorrections;
    input.projects = gathered.projects.projectsText;
    input.projectCorrections = gathered.projects.correctionsText;
    input.memory = gathered.memory;
    input.flow = gathered.flow;
    input.hasPreviousScreen = previous.has_value();
    if (guess) {
        std::vector<QuickJudgmentInput::PreviousScreen> screens;
        for (std::size_t index = 0; index < gathered.screens.size(); ++index) {
            const JudgedScreen& judged = gathered.screens[index];
            QuickJudgmentInput::PreviousScreen screen;
            screen.id = "s" + std::to_string(index + 1);
            screen.time = QuickFlow::clockTime(judged.time, calendar);
            screen.app = judged.app.value_or("unknown");
            screen.title = judged.title.value_or("none");
            if (judged.contextID) {
                if (const auto key = contextKey.find(*judged.contextID); key != contextKey.end())
                    screen.context = key->second;
            }
            screen.broad = judged.broad;
            screen.narrower = judged.narrower;
            screen.narrowest = judged.narrowest;
            screen.hasSubject = judged.hasSubject;
            if (judged.subjectSince) {
                screen.subjectSince = QuickFlow::clockTime(*judged.subjectSince, calendar);
                screen.subjectSeconds
                    = std::max<std::int64_t>(0, static_cast<std::int64_t>(request.time.secondsSince(*judged.subjectSince)));
            }
            asked.screens.emplace(screen.id, judged.id);
            screens.push_back(std::move(screen));
        }
        input.previousScreens = std::move(screens);
        std::map<std::string, std::string> stages;
        for (const auto& [id, stage] : gathered.stages) {
            if (const auto key = contextKey.find(id); key != contextKey.end())
                stages.emplace(key->second, std::string(rawValue(stage)));
        }
        input.stages = std::move(stages);
    }

    // 19. The images the engine shows.
    std::vector<Bytes> images;
    for (const QuickEngine::Image image : QuickEngine::images(input)) {
        if (image == QuickEngine::Image::judged)
            images.emplace_back(*current);
        else if (previous)
            images.emplace_back(*previous);
    }

    // 20-22. The model call.
    std::optional<AssignedModel> assigned;
    if (environment_.assignment)
        assigned = co_await environment_.assignment(rule.id);
    const bool withMemory = input.memory.has_value();
    ModelQuestion question { rule.id,
        RuleRequest::instructions(rule.prompt, RuleTarget::screen, actions, environment_.language(), withMemory),
        QuickEngine::text(input), RuleRequest::schema(RuleTarget::screen, actions), std::move(images), actions };
    const double start = environment_.clock->bootTime();
    const RuleAnswer answer = co_await environment_.answer(std::move(question));
    const double seconds = environment_.clock->bootTime() - start;

    // 23. The decision, on this request's keys only.
    std::set<std::string, std::less<>> contextKeys;
    for (const auto& [key, id] : asked.keys)
        contextKeys.insert(key);
    std::set<std::string, std::less<>> screenKeys;
    for (const auto& [key, id] : asked.screens)
        screenKeys.insert(key);
    asked.decision = answer.only(actions).screenDecision(contextKeys, actions, screenKeys);

    // 24. The record.
    QuickJudgmentRecord& record = asked.record;
    record.judgedAt = wholeSeconds(request.time);
    record.engine = std::string(QuickEngine::engineID(input));
    record.model = assigned ? assigned->model : "";
    record.effort = assigned ? assigned->effort : std::nullopt;
    record.seconds = seconds;
    for (const auto& [key, id] : asked.keys)
        record.keys.emplace(key, id);
    record.judgedFrameAt = wholeSeconds(request.imageTime);
    if (previous && request.previousImageTime)
        record.previousFrameAt = wholeSeconds(*request.previousImageTime);
    record.output = asked.decision.quickOutput();
    record.ruleSnapshot = std::move(snapshot);
    record.input = std::move(input);
    co_return asked;
}

} // namespace quorvel

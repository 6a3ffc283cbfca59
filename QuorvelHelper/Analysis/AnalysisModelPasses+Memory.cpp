#include <set>

#include "ContextCore/Analysis/AIMemoryInput.hpp"
#include "ContextCore/Analysis/ContextFlagPrompt.hpp"
#include "ContextCore/Day/DayText.hpp"
#include "ContextCore/Rules/PromptRules.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "Foundation/Json.hpp"
#include "QuorvelHelper/Analysis/AnalysisModelPasses.hpp"
#include "QuorvelHelper/Analysis/MemoryProjectView.hpp"
#include "QuorvelHelper/Analysis/ModelInputJSON.hpp"

namespace quorvel {
namespace {

// Recording of the last day that still waits for analysis keeps its day from being reflected.
constexpr double pendingAnalysisWindow = 86400;

std::string memoryInput(Date day, const AIMemory& memory, const std::vector<ProjectRecord>& projects,
    const AIMemoryInput::Observation& observation, const AppCalendar& calendar)
{
    std::vector<MemoryProjectView> projectViews;
    for (const auto& project : projects)
        projectViews.push_back({ project.name, project.about });
    std::vector<std::string> contexts;
    for (const auto& context : observation.contexts)
        contexts.push_back(context.line(calendar));
    std::vector<std::string> corrections;
    for (const auto& correction : observation.corrections)
        corrections.push_back(correction.line());

    return "Date: " + DayText::dayKey(day, calendar) + "\n\nCurrent memory:\n" + memory.named(projects).json()
        + "\n\nProject list:\n"
        + (projects.empty() ? std::string(PromptRules::none)
                            : modelInputJSON(std::span<const MemoryProjectView>(projectViews)))
        + "\n\nContexts created today (time | name — about | productivity | project | apps | sites | clues):\n"
        + linesOrNone(contexts) + "\n\nWhat the user corrected today (AI value → value the user chose):\n"
        + linesOrNone(corrections)
        + "\n\nWhat the user flagged today (time kind \"name\": reason | sessions and activities at the time):\n"
        + linesOrNone(ContextFlagPrompt::memoryLines(observation.flags, calendar))
        + "\n\nCumulative stats for the sites and apps seen today:\n" + linesOrNone(observation.stats);
}

} // namespace

boost::asio::awaitable<bool> AnalysisModelPasses::memoryHasDaysToReflect()
{
    const auto store = environment_.store;
    if (!store)
        co_return false;
    const auto readReflected = [](ContextStore& store) { return store.stateDate(StateKeys::aiMemoryReflectedDay()); };
    std::optional<Date> reflected;
    try {
        reflected = co_await store->call(readReflected);
    } catch (const std::exception&) {
        // The pass would fail on the same read: nothing is due until the store reads again.
        co_return false;
    }
    co_return !AIMemoryDays::pending(reflected, environment_.now(), environment_.calendar()).empty();
}

boost::asio::awaitable<void> AnalysisModelPasses::writeMemory(ContextRule rule, CancellationToken token)
{
    const auto store = environment_.store;
    if (!store)
        co_return;
    const auto calendar = environment_.calendar();
    const Date now = environment_.now();
    const auto readReflected = [](ContextStore& store) { return store.stateDate(StateKeys::aiMemoryReflectedDay()); };
    const auto days = AIMemoryDays::pending(co_await store->call(readReflected), now, calendar);

    for (const Date day : days) {
        if (!co_await environment_.ruleIsOn(rule.id))
            co_return;
        const auto interval = calendar.interval(AppCalendar::Component::day, day);
        const DateInterval span { interval.start, interval.end };
        const auto readPending = [span, since = now.adding(-pendingAnalysisWindow)](ContextStore& store) {
            return store.hasPendingAnalysis(span, since);
        };
        if (co_await store->call(readPending))
            co_return;
        if (const auto since = co_await environment_.analyzingSince(); since && *since < span.end)
            co_return;
        const auto readObservation = [span](ContextStore& store) { return store.memoryObservation(span); };
        const auto observation = co_await store->call(readObservation);
        if (observation.isEmpty()) {
            const auto markReflected = [day](ContextStore& store) { store.saveAIMemory(std::nullopt, day); };
            co_await store->call(markReflected);
            continue;
        }
        const auto readProjects = [](ContextStore& store) { return store.projects(); };
        const auto projects = co_await store->call(readProjects);
        const auto readMemory = [](ContextStore& store) { return store.aiMemory(); };
        const auto memory = co_await store->call(readMemory);
        auto input = memoryInput(day, memory, projects, observation, calendar);
        const auto answer
            = co_await ask(rule, RuleTarget::day, ModelTask::memory, std::move(input), false, {}, token);
        if (!co_await environment_.ruleIsOn(rule.id))
            co_return;

        std::optional<AIMemory> written;
        if (!answer.writeMemory.empty()) {
            written = AIMemory::saved(answer.writeMemory.front(), projects);
            // A project deleted while the model answered takes its note along.
            std::set<std::int64_t> remaining;
            const auto current = co_await store->call(readProjects);
            for (const auto& project : current)
                remaining.insert(project.id);
            std::erase_if(written->projects, [&](const auto& note) { return !remaining.contains(note.projectID); });
        }
        const auto save = [written, day](ContextStore& store) { store.saveAIMemory(written, day); };
        co_await store->call(save);
    }
}

} // namespace quorvel

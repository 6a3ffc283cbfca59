#include "QuorvelHelper/DaySummaryReporter.hpp"

#include "AppSupport/Usage/UsageDaySummary.hpp"
#include "AppSupport/Usage/UsageReporter.hpp"
#include "ContextStorage/ContextSettings.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "Foundation/Clock.hpp"
#include "Foundation/RunBlocking.hpp"
#include "ModelCore/ModelUsageStore.hpp"
#include "Platform/Settings/UserDefaults.hpp"

namespace quorvel {

namespace {

// The counted integer under `key`; none when absent or not an integer.
std::optional<std::int64_t> storedInteger(const UserDefaults& defaults, std::string_view key)
{
    const auto value = defaults.object(key);
    if (!value || !value->is<std::int64_t>())
        return std::nullopt;
    return *value->getIf<std::int64_t>();
}

UsageEvent::ModelTask eventTask(const UsageRule& rule)
{
    using Task = UsageEvent::ModelTask;
    if (!rule.task())
        return Task::custom;
    switch (*rule.task()) {
    case ModelTask::quick:
        return Task::quick;
    case ModelTask::logActivity:
        return Task::logActivity;
    case ModelTask::link:
        return Task::link;
    case ModelTask::split:
        return Task::split;
    case ModelTask::consolidate:
        return Task::consolidate;
    case ModelTask::memory:
        return Task::memory;
    }
    return Task::custom;
}

} // namespace

std::shared_ptr<DaySummaryReporter> DaySummaryReporter::make(Sources sources, HourlyCheck::Environment check)
{
    return std::shared_ptr<DaySummaryReporter>(new DaySummaryReporter(std::move(sources), std::move(check)));
}

DaySummaryReporter::DaySummaryReporter(Sources sources, HourlyCheck::Environment check)
    : sources_(std::move(sources))
    , checkEnvironment_(std::move(check))
{
}

HourlyCheck& DaySummaryReporter::checker()
{
    if (!checker_) {
        const std::weak_ptr<DaySummaryReporter> weak = weak_from_this();
        checker_ = HourlyCheck::make(
            checkEnvironment_,
            [weak]() -> boost::asio::awaitable<void> {
                if (const auto self = weak.lock())
                    co_await self->run();
            },
            [weak] {
                if (const auto self = weak.lock())
                    self->checkReportingOptOut();
            });
    }
    return *checker_;
}

void DaySummaryReporter::checkReportingOptOut()
{
    const auto seen = storedInteger(*sources_.standard, seenOffCountKey);
    if (seen && *seen != sources_.standard->integer(UsageReporter::offCountKey))
        checker().check();
}

Date DaySummaryReporter::handledDay(const AppCalendar& calendar)
{
    if (const auto stored = sources_.standard->date(handledDayKey))
        return *stored;
    const Date today = calendar.startOfDay(sources_.clock->now());
    sources_.standard->set(handledDayKey, today);
    return today;
}

boost::asio::awaitable<void> DaySummaryReporter::run()
{
    UserDefaults& defaults = *sources_.standard;
    const AppCalendar calendar = sources_.calendar();
    const Date now = sources_.clock->now();
    const auto& store = sources_.store;

    const std::int64_t offCount = defaults.integer(UsageReporter::offCountKey);
    const auto seen = storedInteger(defaults, seenOffCountKey);
    if (!seen)
        defaults.set(seenOffCountKey, offCount);
    const bool generationChanged = seen && *seen != offCount;
    const auto canSend = [&] {
        return UsageReporter::isEnabled(defaults) && sources_.reporter->configuration().apiKey.has_value();
    };
    const bool maySend = !generationChanged && canSend();

    const Date handled = handledDay(calendar);
    const auto due = UsageDaySummary::days(handled, now, calendar, maxDays, maySend ? sendDelay : 0);
    if (!due.empty() && store) {
        try {
            auto prune = [before = now.adding(-countersKept)](ContextStore& store) { store.deleteUsageCounts(before); };
            co_await store->call(std::move(prune));
        } catch (const std::exception&) {
            // the old counters go at a later pass
        }
    }

    for (const Date dayStart : due) {
        DateInterval day;
        try {
            const auto interval = calendar.interval(AppCalendar::Component::day, dayStart);
            day = { interval.start, interval.end };
        } catch (const std::exception&) {
            co_return;
        }
        if (!maySend) {
            defaults.set(handledDayKey, day.start);
            continue;
        }
        if (!store)
            co_return;
        const auto figures = co_await summary(day);
        if (!figures)
            co_return;
        if (figures->recordedMinutes <= 0) {
            defaults.set(handledDayKey, day.start);
            continue;
        }
        if (!canSend())
            co_return;
        std::vector<UsageBatch::Item> items { { UsageEvent(*figures), day.end.adding(-1) } };
        std::string apiKey = *sources_.reporter->configuration().apiKey;
        const auto outcome = co_await sources_.reporter->post(std::move(items), std::move(apiKey), offCount);
        if (outcome == UsageBatch::Outcome::failed)
            co_return;
        defaults.set(handledDayKey, day.start);
    }
    if (generationChanged)
        defaults.set(seenOffCountKey, offCount);
}

boost::asio::awaitable<std::optional<UsageEvent::DaySummary>> DaySummaryReporter::summary(DateInterval day)
{
    ContextStore::UsageDay usage;
    try {
        auto read = [day](ContextStore& store) { return store.usageDay(day); };
        usage = co_await sources_.store->call(std::move(read));
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
    if (!sources_.modelUsage)
        co_return std::nullopt;
    ModelUsageStore::Stats stats;
    try {
        auto read = [modelUsage = sources_.modelUsage, day] { return modelUsage->callStats(day.start, day.end); };
        stats = co_await runBlocking(std::move(read));
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
    const std::int64_t budget = ContextSettings::productiveBudget(*sources_.standard);
    const auto counts = UsageDaySummary::openCounts(day, usage.openContextCounts, usage.recorded, budget);

    UsageEvent::DaySummary summary;
    summary.recordedMinutes = counts.recordedMinutes;
    summary.maxOpenProductive = counts.maxProductive;
    summary.maxOpenTotal = counts.maxTotal;
    summary.budget = budget;
    summary.overBudgetMinutes = counts.overBudgetMinutes;
    summary.contextsDetected = usage.contextsDetected;
    summary.contextsAutoClosed = usage.contextsAutoClosed;
    for (const auto& [rule, taskCounts] : stats) {
        summary.modelCalls[eventTask(rule)] += taskCounts.calls;
        summary.modelFailures[eventTask(rule)] += taskCounts.failures;
    }
    summary.mcpCalls = usage.mcpCalls;
    co_return summary;
}

} // namespace quorvel

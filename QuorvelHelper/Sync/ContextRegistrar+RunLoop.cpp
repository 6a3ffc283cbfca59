#include "QuorvelHelper/Sync/ContextRegistrar.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

#include "AppSupport/AppChannel.hpp"
#include "ContextCore/Day/RecordedDays.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "Foundation/Clock.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "QuorvelHelper/Recording/FlowAutoOff.hpp"
#include "QuorvelHelper/Recording/RecordingSettings.hpp"

namespace quorvel {
namespace {

// Without a server nothing is ever sent: what was queued goes once.
boost::asio::awaitable<void> emptyQueue(std::shared_ptr<ContextStore> store)
{
    try {
        auto empty = [](ContextStore& store) { store.resetRegistration(); };
        co_await store->call(std::move(empty));
    } catch (const std::exception&) {
        // tried again at the next launch
    }
}

// The registrar's run, while the registrar is there.
boost::asio::awaitable<RegistrationScheduler::Outcome> runOf(std::weak_ptr<ContextRegistrar> weak)
{
    const auto self = weak.lock();
    if (!self)
        co_return RegistrationScheduler::Outcome::stopped;
    co_return co_await self->runOnce();
}

} // namespace

RegistrationScheduler& ContextRegistrar::scheduler()
{
    if (!scheduler_) {
        const std::weak_ptr<ContextRegistrar> weak = weak_from_this();
        scheduler_ = RegistrationScheduler::make(environment_.executor, environment_.clock,
            [] { return RecordingSettings::flowAwaySince().has_value(); },
            [weak] { return runOf(weak); });
    }
    return *scheduler_;
}

void ContextRegistrar::start()
{
    const std::weak_ptr<ContextRegistrar> weak = weak_from_this();
    auto changed = [weak](const Notification&) {
        if (const auto self = weak.lock())
            self->settingsChanged();
    };
    observers_.push_back(environment_.center->addObserver(UserDefaults::didChangeNotification, environment_.executor, changed));
    observers_.push_back(environment_.center->addObserver(FlowAutoOff::flowClockDidChange, environment_.executor, changed));
    if (!environment_.server && environment_.store)
        boost::asio::co_spawn(environment_.executor, emptyQueue(environment_.store), boost::asio::detached);
}

void ContextRegistrar::settingsChanged()
{
    if (!environment_.server)
        return;
    if (currentSync() == observedSync_) {
        if (!reportedFlow_ || *reportedFlow_ != currentFlowSignal())
            scheduler().requestRun();
        return;
    }
    noteAccountChange();
    scheduler().accountChanged();
}

void ContextRegistrar::accountChanged()
{
    noteAccountChange();
    scheduler().accountChanged();
}

void ContextRegistrar::sessionLoaded()
{
    noteAccountChange();
    scheduler().sessionLoaded();
}

void ContextRegistrar::currentContextChanged(
    std::optional<std::int64_t> id, std::optional<Date> lastActivity, bool hasQueuedChanges)
{
    noteCurrentContext(id, lastActivity);
    // Newer activity alone is no news; the same context with nothing queued needs no run.
    if (hasQueuedChanges || !reportedCurrentID_ || *reportedCurrentID_ != id)
        scheduler().requestRun();
    checkRecordedDays();
}

void ContextRegistrar::userReturned()
{
    if (isConfigured())
        scheduler().requestRun();
}

void ContextRegistrar::checkRecordedDays()
{
    const Date now = environment_.clock->now();
    if (!environment_.server || isCheckingRecordedDays_ || !environment_.store)
        return;
    if (lastRecordedDayCheck_ && now.secondsSince1970() - lastRecordedDayCheck_->at.secondsSince1970() < recordedDayCheckInterval)
        return;
    isCheckingRecordedDays_ = true;
    boost::asio::co_spawn(environment_.executor, recordDays(now), boost::asio::detached);
}

boost::asio::awaitable<void> ContextRegistrar::recordDays(Date now)
{
    const auto self = shared_from_this();
    try {
        co_await queueRecordedDays(now);
    } catch (const std::exception&) {
        // the next check, a minute on, tries again
    }
    isCheckingRecordedDays_ = false;
}

boost::asio::awaitable<void> ContextRegistrar::queueRecordedDays(Date now)
{
    auto store = environment_.store;
    auto readLatest = [](ContextStore& store) { return store.lastCaptureTime(); };
    const auto latest = co_await store->call(std::move(readLatest));
    if (!latest)
        co_return;
    if (lastRecordedDayCheck_ && lastRecordedDayCheck_->latestFrame == *latest) {
        lastRecordedDayCheck_->at = now;
        co_return;
    }
    const auto calendar = AppChannel::calendar();
    const auto previousDay = lastRecordedDayCheck_ ? std::optional(lastRecordedDayCheck_->day) : std::nullopt;
    auto days = RecordedDays::daysToCheck(now, previousDay, calendar);
    auto enqueue = [days = std::move(days)](ContextStore& store) { store.enqueueRecordedDays(days); };
    co_await store->call(std::move(enqueue));
    lastRecordedDayCheck_ = RecordedDayCheck { now, RecordedDays::dayKey(now, calendar), *latest };
    scheduler().requestRun();
}

boost::asio::awaitable<RegistrationScheduler::Outcome> ContextRegistrar::runOnce()
{
    using Outcome = RegistrationScheduler::Outcome;
    const auto self = shared_from_this();
    if (!environment_.server || !environment_.store)
        co_return Outcome::stopped;
    const auto generation = accountGeneration_;
    auto read = co_await readKeychain();
    switch (read.kind) {
    case AccountKeychain::HelperRead::Kind::waitingForKey:
        co_return Outcome::failed;
    case AccountKeychain::HelperRead::Kind::signedOut: {
        try {
            auto reset = [](ContextStore& store) { store.resetRegistration(); };
            co_await environment_.store->call(std::move(reset));
        } catch (const std::exception&) {
            // emptied at the next run
        }
        co_return Outcome::failed;
    }
    case AccountKeychain::HelperRead::Kind::unreadable:
        log_.error("맥락 등록 중지: 세션이나 데이터 키를 읽지 못함");
        co_return Outcome::refused;
    case AccountKeychain::HelperRead::Kind::signedIn:
        break;
    }

    std::optional<std::string> failure;
    try {
        const auto connection = connect(std::move(*read.credentials), generation);
        auto& store = *environment_.store;
        if (currentSync() == Registration::Sync::off) {
            auto readHash = [](ContextStore& store) { return store.registeredTokenHash(); };
            const auto registered = co_await store.call(std::move(readHash));
            const auto steps = Registration::offSteps(connection.token, connection.cipher.keyID(), registered);
            co_await perform(steps, connection, store, AppChannel::calendar());
            co_return Outcome::stopped;
        }
        co_await syncPass(connection, store);
        co_return Outcome::finished;
    } catch (const AccountChanged&) {
        // the change asked for a fresh run already
        co_return Outcome::finished;
    } catch (const std::exception& error) {
        failure = error.what();
    }
    log_.error("맥락 등록 실패: " + *failure);
    co_return Outcome::failed;
}

} // namespace quorvel

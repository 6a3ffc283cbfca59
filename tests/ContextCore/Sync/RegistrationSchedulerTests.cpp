#include "ContextCore/Sync/RegistrationScheduler.hpp"

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

#include "Foundation/OneShot.hpp"
#include "Foundation/VirtualClock.hpp"
#include "tests/support/Coroutines.hpp"

namespace quorvel {
namespace {

using Outcome = RegistrationScheduler::Outcome;
using boost::asio::awaitable;

// The scheduler on a test's own main loop and a virtual clock. Each run waits until the test
// ends it with an outcome.
class RegistrationSchedulerTest : public testing::Test {
protected:
    RegistrationSchedulerTest()
    {
        scheduler = RegistrationScheduler::make(
            context.get_executor(), clock, [this] { return away; }, [this]() { return run(); });
    }

    // Lets every task end: the run under way stops, and pending waits find the scheduler gone.
    ~RegistrationSchedulerTest() override
    {
        if (isRunning())
            finish(Outcome::stopped);
        scheduler.reset();
        advance(3600);
    }

    awaitable<Outcome> run()
    {
        ++runs;
        co_return co_await awaitOneShot<Outcome>([this](OneShot<Outcome> shot) { running = shot; });
    }

    void settle() { test::runReady(context); }

    // Ends the current run with `outcome`.
    void finish(Outcome outcome)
    {
        settle();
        ASSERT_TRUE(running) << "no run is under way";
        const auto shot = *std::exchange(running, std::nullopt);
        shot.resume(outcome);
        settle();
    }

    void advance(double seconds)
    {
        clock->advance(seconds);
        settle();
    }

    // Runs started so far, once everything ready has run.
    int runCount()
    {
        settle();
        return runs;
    }

    bool isRunning()
    {
        settle();
        return running.has_value();
    }

    boost::asio::io_context context;
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    bool away = false;
    int runs = 0;
    std::optional<OneShot<Outcome>> running;
    std::shared_ptr<RegistrationScheduler> scheduler;
};

TEST_F(RegistrationSchedulerTest, RequestsDuringARunCoalesceIntoOneMoreRun)
{
    scheduler->requestRun();
    EXPECT_TRUE(isRunning());
    scheduler->requestRun();
    scheduler->requestRun();
    scheduler->requestRun();
    EXPECT_EQ(runCount(), 1);
    finish(Outcome::finished);
    EXPECT_EQ(runCount(), 2);
    finish(Outcome::finished);
    EXPECT_EQ(runCount(), 2);
    EXPECT_FALSE(isRunning());
}

TEST_F(RegistrationSchedulerTest, AFinishedRunIsRepeatedAfterFiveMinutesUnlessAway)
{
    scheduler->requestRun();
    finish(Outcome::finished);
    advance(299);
    EXPECT_EQ(runCount(), 1);
    advance(1);
    EXPECT_EQ(runCount(), 2);

    finish(Outcome::finished);
    away = true;
    advance(300);
    EXPECT_EQ(runCount(), 2) << "the user is away";
    EXPECT_EQ(clock->pendingTimerCount(), 0u) << "and nothing else is scheduled";
    advance(3600);
    EXPECT_EQ(runCount(), 2);

    scheduler->requestRun();
    EXPECT_EQ(runCount(), 3) << "a request still runs at once";
}

TEST_F(RegistrationSchedulerTest, ARequestDuringTheIdleWaitRunsAtOnceAndCancelsTheWait)
{
    scheduler->requestRun();
    finish(Outcome::finished);
    advance(100);
    scheduler->requestRun();
    EXPECT_EQ(runCount(), 2);
    finish(Outcome::stopped);
    advance(600);
    EXPECT_EQ(runCount(), 2) << "the cancelled wait started nothing";
}

TEST_F(RegistrationSchedulerTest, AFailedRunIsRetriedAfterOneMinuteWhateverIsRequested)
{
    scheduler->requestRun();
    scheduler->requestRun(); // during the run
    finish(Outcome::failed);
    EXPECT_EQ(runCount(), 1) << "no immediate run after a failure";
    advance(30);
    scheduler->requestRun(); // during the retry wait: ignored
    EXPECT_EQ(runCount(), 1);
    advance(30);
    EXPECT_EQ(runCount(), 2);
    finish(Outcome::finished);
    advance(300);
    EXPECT_EQ(runCount(), 3) << "back to the idle rhythm";
}

TEST_F(RegistrationSchedulerTest, AThrowingRunCountsAsFailed)
{
    scheduler = RegistrationScheduler::make(
        context.get_executor(), clock, [] { return false; }, [this]() -> awaitable<Outcome> {
            ++runs;
            throw std::runtime_error("store unavailable");
            co_return Outcome::finished;
        });
    scheduler->requestRun();
    settle();
    EXPECT_EQ(runCount(), 1);
    advance(60);
    EXPECT_EQ(runCount(), 2);
}

TEST_F(RegistrationSchedulerTest, StoppedWaitsForAnAccountChange)
{
    scheduler->requestRun();
    finish(Outcome::stopped);
    scheduler->requestRun();
    advance(3600);
    EXPECT_EQ(runCount(), 1);
    scheduler->accountChanged();
    EXPECT_EQ(runCount(), 2);
}

TEST_F(RegistrationSchedulerTest, RefusedWaitsForANewSession)
{
    scheduler->requestRun();
    finish(Outcome::refused);
    scheduler->requestRun();
    scheduler->accountChanged();
    advance(3600);
    EXPECT_EQ(runCount(), 1);
    scheduler->sessionLoaded();
    EXPECT_EQ(runCount(), 2);
}

TEST_F(RegistrationSchedulerTest, AccountChangesDuringARun)
{
    // Changed during a run that fails: a new run at once instead of the retry wait.
    scheduler->requestRun();
    scheduler->accountChanged();
    finish(Outcome::failed);
    EXPECT_EQ(runCount(), 2);
    EXPECT_TRUE(isRunning());

    // Changed during a run that is refused: the refusal stands.
    scheduler->accountChanged();
    finish(Outcome::refused);
    EXPECT_EQ(runCount(), 2);
    scheduler->accountChanged();
    EXPECT_EQ(runCount(), 2);

    // A session loaded during a refused run lifts the refusal at once.
    scheduler->sessionLoaded();
    EXPECT_EQ(runCount(), 3);
    scheduler->sessionLoaded();
    finish(Outcome::refused);
    EXPECT_EQ(runCount(), 4);
    finish(Outcome::finished);
}

TEST_F(RegistrationSchedulerTest, AnAccountChangeEndsTheRetryWait)
{
    scheduler->requestRun();
    finish(Outcome::failed);
    scheduler->accountChanged();
    EXPECT_EQ(runCount(), 2);
    finish(Outcome::finished);
    advance(60);
    EXPECT_EQ(runCount(), 2) << "the cancelled retry wait started nothing";
}

TEST_F(RegistrationSchedulerTest, APendingWaitEndsQuietlyOnceTheSchedulerIsGone)
{
    scheduler->requestRun();
    finish(Outcome::finished);
    scheduler.reset();
    advance(300);
    EXPECT_EQ(runCount(), 1);
}

TEST_F(RegistrationSchedulerTest, ARunKeepsTheSchedulerAliveUntilItsOutcomeIsHandled)
{
    scheduler->requestRun();
    settle();
    const std::weak_ptr<RegistrationScheduler> weak = scheduler;
    scheduler.reset();
    EXPECT_FALSE(weak.expired());
    finish(Outcome::finished);
    EXPECT_TRUE(weak.expired()) << "after its outcome only the idle wait is left, which holds it weakly";
}

} // namespace
} // namespace quorvel

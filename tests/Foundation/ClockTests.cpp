#include "Foundation/Runtime.hpp"
#include "Foundation/SystemClock.hpp"
#include "Foundation/Task.hpp"
#include "Foundation/VirtualClock.hpp"
#include "tests/support/Coroutines.hpp"

#include <time.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/strand.hpp>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

using boost::asio::awaitable;

class VirtualClockTest : public testing::Test {
protected:
    // Schedules a timer that notes `name` in fired when it runs.
    BootTimer note(double bootDeadline, std::string name)
    {
        return clock->scheduleAt(bootDeadline, context.get_executor(), [this, name] { fired.push_back(name); });
    }

    boost::asio::io_context context;
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>(Date(1'700'000'000), 500);
    std::vector<std::string> fired;
};

TEST_F(VirtualClockTest, FiresDueTimersOnceInDeadlineOrder)
{
    const auto c = note(530, "c");
    const auto a = note(510, "a");
    const auto b = note(510, "b");
    const auto late = note(600, "late");
    const auto past = note(400, "past");

    test::runReady(context);
    EXPECT_EQ(fired, std::vector<std::string>{"past"});
    clock->advance(9.5);
    test::runReady(context);
    EXPECT_EQ(fired, std::vector<std::string>{"past"});
    clock->advance(20.5);
    clock->advance(0);
    test::runReady(context);
    EXPECT_EQ(fired, (std::vector<std::string>{"past", "a", "b", "c"}));
    EXPECT_FALSE(a.isPending());
    EXPECT_TRUE(late.isPending());
    EXPECT_EQ(clock->pendingTimerCount(), 1u);
    EXPECT_EQ(clock->bootTime(), 530);
    EXPECT_EQ(clock->now(), Date(1'700'000'030));
    EXPECT_THROW(clock->advance(-1), std::invalid_argument);
}

TEST_F(VirtualClockTest, ABootTimeTimerFiresOnceAfterASimulatedSuspend)
{
    const auto timer = note(560, "timer");
    int wakes = 0;
    const auto everyMinute = Task<void>::spawn(context.get_executor(), [&](CancellationToken token) -> awaitable<void> {
        for (;;) {
            co_await clock->sleep(60, token);
            ++wakes;
        }
    });
    test::runReady(context);

    clock->simulateSuspend(3600);
    EXPECT_EQ(clock->bootTime(), 4100);
    EXPECT_EQ(clock->now(), Date(1'700'003'600));
    test::runReady(context);
    EXPECT_EQ(fired, std::vector<std::string>{"timer"});
    EXPECT_EQ(wakes, 1); // once on wake, not once per missed minute

    clock->advance(59);
    test::runReady(context);
    EXPECT_EQ(wakes, 1);
    clock->advance(1);
    test::runReady(context);
    EXPECT_EQ(wakes, 2);
    EXPECT_EQ(fired.size(), 1u);

    everyMinute.cancel();
    EXPECT_THROW(test::runUntilDone(context, everyMinute.result()), Cancelled);
}

TEST_F(VirtualClockTest, CancelledTimersAndSleepsNeverFire)
{
    auto cancelled = note(510, "cancelled");
    {
        const auto dropped = note(510, "dropped");
    }
    cancelled.cancel();
    EXPECT_FALSE(cancelled.isPending());

    // Cancelled after the deadline passed but before the action ran on its executor.
    auto overtaken = note(520, "overtaken");
    clock->advance(20);
    EXPECT_TRUE(overtaken.isPending());
    overtaken.cancel();

    CancellationSource source;
    bool slept = false;
    auto sleeper = Task<void>::spawn(context.get_executor(), [&](CancellationToken) -> awaitable<void> {
        co_await clock->sleep(30, source.token());
        slept = true;
    });
    test::runReady(context);
    EXPECT_EQ(clock->pendingTimerCount(), 1u);
    source.cancel();
    EXPECT_THROW(test::runUntilDone(context, sleeper.result()), Cancelled);
    EXPECT_EQ(clock->pendingTimerCount(), 0u);

    clock->advance(100);
    test::runReady(context);
    EXPECT_TRUE(fired.empty());
    EXPECT_FALSE(slept);
    EXPECT_THROW(note(std::nan(""), "nan"), std::invalid_argument);
}

TEST_F(VirtualClockTest, DroppingTheClockEndsItsSleepersInsteadOfLeavingThemHanging)
{
    const auto sleeper = Task<void>::spawn(context.get_executor(), [clock = clock.get()](CancellationToken token) {
        return clock->sleep(std::numeric_limits<double>::infinity(), token);
    });
    test::runReady(context);
    clock.reset();
    EXPECT_THROW(test::runUntilDone(context, sleeper.result()), OneShotDropped);
}

double monotonicTime()
{
    timespec value{};
    clock_gettime(CLOCK_MONOTONIC, &value);
    return static_cast<double>(value.tv_sec) + static_cast<double>(value.tv_nsec) / 1e9;
}

TEST(SystemClock, SleepsAndFiresOnBootTime)
{
    Runtime runtime({.ioThreads = 2, .workerThreads = 1});
    const auto clock = runtime.clock();
    const double monotonicBefore = monotonicTime();
    const double start = clock->bootTime();
    EXPECT_GE(start, monotonicBefore); // boot time includes time suspended, monotonic time does not
    EXPECT_NEAR(clock->now().secondsSince1970(), Date::now().secondsSince1970(), 1);

    test::blockOn(runtime.makeSerialExecutor(), clock->sleep(0.03));
    EXPECT_GE(clock->bootTime() - start, 0.03);

    // A deadline long past fires at once; its action runs on the executor it was given.
    const auto serial = runtime.makeSerialExecutor();
    std::promise<bool> ranOnSerial;
    const auto timer = clock->scheduleAt(0, serial, [&] {
        ranOnSerial.set_value(serial.target<boost::asio::strand<Executor>>()->running_in_this_thread());
    });
    auto result = ranOnSerial.get_future();
    ASSERT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(result.get());
}

TEST(SystemClock, CancellingASleepEndsItAtOnce)
{
    Runtime runtime({.ioThreads = 2, .workerThreads = 1});
    const auto clock = runtime.clock();
    for (const double seconds : {3600.0, std::numeric_limits<double>::infinity()}) {
        const auto sleeper = Task<void>::spawn(runtime.makeSerialExecutor(), [&](CancellationToken token) {
            return clock->sleep(seconds, token);
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(20)); // usually reaches the timerfd; either way it ends
        const auto cancelledAt = std::chrono::steady_clock::now();
        sleeper.cancel();
        EXPECT_THROW(test::blockOn(runtime.executor(), sleeper.result()), Cancelled);
        EXPECT_LT(std::chrono::steady_clock::now() - cancelledAt, std::chrono::seconds(5));
    }

    // A timer cancelled before its deadline never runs its action.
    bool ran = false;
    auto timer = clock->scheduleAfter(0.01, runtime.executor(), [&] { ran = true; });
    timer.cancel();
    test::blockOn(runtime.executor(), clock->sleep(0.05));
    EXPECT_FALSE(ran);
}

// Timers cancelled from another thread just as they expire leave their readiness with the reactor,
// which may hand it to a timer made right after in their place: that one must still wait.
TEST(SystemClock, ATimerMadeAsAnotherIsCancelledWaitsForItsOwnDeadline)
{
    Runtime runtime({.ioThreads = 4, .workerThreads = 1});
    const auto clock = runtime.clock();
    std::atomic<int> early = 0;
    std::vector<BootTimer> waiting;
    for (int round = 0; round < 3000; ++round) {
        auto due = clock->scheduleAt(0, runtime.executor(), [] {});
        due.cancel();
        waiting.push_back(clock->scheduleAfter(3600, runtime.executor(), [&early] { ++early; }));
    }
    test::blockOn(runtime.executor(), clock->sleep(0.2));
    EXPECT_EQ(early, 0);
    waiting.clear();
}

} // namespace
} // namespace quorvel

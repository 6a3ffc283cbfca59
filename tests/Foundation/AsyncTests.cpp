#include "Foundation/Actor.hpp"
#include "Foundation/CallOn.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Foundation/OneShot.hpp"
#include "Foundation/PostingExecutor.hpp"
#include "Foundation/RunBlocking.hpp"
#include "Foundation/Runtime.hpp"
#include "Foundation/Task.hpp"
#include "Foundation/VirtualClock.hpp"
#include "tests/support/Coroutines.hpp"

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

using boost::asio::awaitable;

bool runsIn(const Executor& serial)
{
    return serial.target<boost::asio::strand<Executor>>()->running_in_this_thread();
}

// Waits on this thread, which is not one of the runtime's, until `condition` holds.
template <class Condition>
void waitUntil(Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the condition never held";
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TEST(OneShot, ResumedFromAnotherThreadContinuesOnTheWaitersExecutorOnce)
{
    Runtime runtime({.ioThreads = 3, .workerThreads = 1});
    const Executor serial = runtime.makeSerialExecutor();
    std::thread resumer;
    std::atomic<bool> resumedTwice = true;
    auto waiter = [&]() -> awaitable<int> {
        const int value = co_await awaitOneShot<int>([&](OneShot<int> shot) {
            resumer = std::thread([shot, &resumedTwice] {
                shot.resume(42);
                resumedTwice = shot.resume(7);
            });
        });
        EXPECT_TRUE(runsIn(serial));
        EXPECT_NE(std::this_thread::get_id(), resumer.get_id());
        co_return value;
    };
    EXPECT_EQ(test::blockOn(serial, waiter()), 42);
    resumer.join();
    EXPECT_FALSE(resumedTwice);
}

TEST(OneShot, EndsWithWhatComesFirstFailureDropOrCancellation)
{
    boost::asio::io_context context;
    const auto awaitWith = [&](auto start, CancellationToken token = {}) {
        return test::runUntilDone(context, awaitOneShot<int>(std::move(start), std::move(token)));
    };

    EXPECT_THROW(awaitWith([](OneShot<int> shot) { shot.fail(std::make_exception_ptr(std::runtime_error("refused"))); }),
                 std::runtime_error);
    EXPECT_THROW(awaitWith([](OneShot<int>) {}), OneShotDropped);
    EXPECT_THROW(awaitWith([](OneShot<int>) { throw std::out_of_range("no such reply"); }), std::out_of_range);

    // Cancelled while waiting: the late resume is ignored.
    CancellationSource source;
    std::optional<OneShot<int>> kept;
    auto waiting = boost::asio::co_spawn(
        context, awaitOneShot<int>([&](OneShot<int> shot) { kept = shot; }, source.token()), boost::asio::use_future);
    test::runReady(context);
    ASSERT_TRUE(kept);
    source.cancel();
    test::runReady(context);
    EXPECT_THROW(waiting.get(), Cancelled);
    EXPECT_FALSE(kept->resume(1));

    // Cancelled before: the operation is never started.
    bool started = false;
    EXPECT_THROW(awaitWith([&](OneShot<int>) { started = true; }, source.token()), Cancelled);
    EXPECT_FALSE(started);
}

// An actor that holds callers at a gate until it opens.
class Gate : public std::enable_shared_from_this<Gate> {
public:
    explicit Gate(const Executor& base) : actor_(base) {}

    awaitable<std::string> pass(std::string name) { return actor_.call(&Gate::passIsolated, shared_from_this(), name); }
    awaitable<void> open() { return actor_.call(&Gate::openIsolated, shared_from_this()); }
    awaitable<std::vector<std::string>> log() { return actor_.call([self = shared_from_this()] { return self->log_; }); }

private:
    awaitable<std::string> passIsolated(std::string name)
    {
        EXPECT_TRUE(runsIn(actor_.executor()));
        log_.push_back(name + " waits");
        co_await awaitOneShot<void>([this](OneShot<void> shot) { waiting_.push_back(shot); });
        EXPECT_TRUE(runsIn(actor_.executor()));
        log_.push_back(name + " passes");
        co_return name;
    }

    void openIsolated()
    {
        for (const auto& shot : waiting_)
            shot.resume();
        waiting_.clear();
    }

    Actor actor_;
    std::vector<std::string> log_;
    std::vector<OneShot<void>> waiting_;
};

TEST(Actor, AnAwaitingCallLetsOtherCallsOfTheSameActorRun)
{
    Runtime runtime({.ioThreads = 4, .workerThreads = 1});
    const auto gate = std::make_shared<Gate>(runtime.executor());
    const auto first = Task<std::string>::spawn(runtime.executor(), [gate](CancellationToken) { return gate->pass("a"); });
    const auto log = [&] { return test::blockOn(runtime.executor(), gate->log()); };
    waitUntil([&] { return log() == std::vector<std::string>{"a waits"}; });

    // Another coroutine call runs to its end while the first one is suspended.
    const auto second = Task<std::string>::spawn(runtime.executor(), [gate](CancellationToken) { return gate->pass("b"); });
    waitUntil([&] { return log().size() == 2; });
    EXPECT_FALSE(first.isDone());

    test::blockOn(runtime.executor(), gate->open());
    EXPECT_EQ(test::blockOn(runtime.executor(), first.result()), "a");
    EXPECT_EQ(test::blockOn(runtime.executor(), second.result()), "b");
    const auto entries = log();
    EXPECT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[1], "b waits");
}

TEST(Actor, CallsInterleaveAtAwaitsButNeverOverlap)
{
    Runtime runtime({.ioThreads = 4, .workerThreads = 2});
    const Actor actor(runtime.executor());
    int inside = 0;
    int steps = 0;
    bool overlapped = false;
    const auto step = [&] {
        overlapped |= ++inside != 1 || !runsIn(actor.executor());
        ++steps;
        --inside;
    };
    auto call = [&]() -> awaitable<void> {
        co_await actor.call([&]() -> awaitable<void> {
            step();
            co_await callOn(runtime.executor(), [] {});
            step();
            co_await runBlocking(runtime.workerExecutor(), [] {});
            step();
        });
    };
    std::vector<Task<void>> calls;
    for (int i = 0; i < 200; ++i)
        calls.push_back(Task<void>::spawn(runtime.executor(), [&](CancellationToken) { return call(); }));
    for (const auto& each : calls)
        test::blockOn(runtime.executor(), each.result());
    EXPECT_EQ(test::blockOn(actor.executor(), actor.call([&] { return steps; })), 600);
    EXPECT_FALSE(overlapped);
}

TEST(CallOn, MovesArgumentsInAndCopiesReturnedReferencesOnTheTargetExecutor)
{
    boost::asio::io_context context;
    const Executor serial = makeSerialExecutor(context.get_executor());
    std::string state = "before";
    const auto readState = [&]() -> const std::string& {
        EXPECT_TRUE(runsIn(serial));
        return state;
    };
    auto caller = [&]() -> awaitable<std::string> {
        const int moved = co_await callOn(serial, [](std::unique_ptr<int> value) { return *value; }, std::make_unique<int>(3));
        std::string copy = co_await callOn(serial, readState);
        state = "after";
        co_return copy + " " + std::to_string(moved);
    };
    EXPECT_EQ(test::runUntilDone(context, caller()), "before 3");
}

TEST(Task, CancellingASleepingTaskEndsItWithoutRunningItsContinuation)
{
    Runtime runtime({.ioThreads = 3, .workerThreads = 1});
    const auto clock = std::make_shared<VirtualClock>();
    const Actor actor(runtime.executor());
    std::atomic<bool> continued = false;
    const auto task = actor.spawn([&](CancellationToken token) -> awaitable<void> {
        co_await clock->sleep(60, token);
        continued = true;
    });
    waitUntil([&] { return clock->pendingTimerCount() == 1; });

    task.cancel();
    EXPECT_THROW(test::blockOn(runtime.executor(), task.result()), Cancelled);
    EXPECT_TRUE(task.isCancelled());
    EXPECT_EQ(clock->pendingTimerCount(), 0u);
    clock->advance(120);
    EXPECT_FALSE(continued);
}

TEST(Task, ResultIsTheBodysValueOrExceptionForEveryAwaiter)
{
    boost::asio::io_context context;
    const auto value = Task<int>::spawn(context.get_executor(), [](CancellationToken) -> awaitable<int> { co_return 7; });
    const auto failure = Task<int>::spawn(context.get_executor(), [](CancellationToken) -> awaitable<int> {
        throw std::runtime_error("model unavailable");
        co_return 0;
    });
    EXPECT_EQ(test::runUntilDone(context, value.result()), 7);
    EXPECT_EQ(test::runUntilDone(context, value.result()), 7);
    EXPECT_TRUE(value.isDone());
    EXPECT_THROW(test::runUntilDone(context, failure.result()), std::runtime_error);
}

TEST(RunBlocking, RunsOnTheWorkerAndResumesOnTheCallersExecutorWithTheValueOrException)
{
    Runtime runtime({.ioThreads = 2, .workerThreads = 2});
    const Executor serial = runtime.makeSerialExecutor();
    const auto onWorker = [&] {
        return runtime.workerExecutor().target<boost::asio::io_context::executor_type>()->running_in_this_thread();
    };
    auto caller = [&]() -> awaitable<std::string> {
        const bool ranOnWorker = co_await runBlocking(runtime.workerExecutor(), onWorker);
        EXPECT_TRUE(ranOnWorker);
        EXPECT_TRUE(runsIn(serial));
        std::string message;
        try {
            co_await runBlocking(runtime.workerExecutor(), []() -> int { throw std::runtime_error("disk full"); });
        } catch (const std::runtime_error& error) {
            message = error.what();
        }
        EXPECT_TRUE(runsIn(serial));
        co_return message + " / " + co_await runBlocking([] { return std::string("shared pool"); });
    };
    EXPECT_EQ(test::blockOn(serial, caller()), "disk full / shared pool");
}

// The name the system shows for the calling thread.
std::string threadName()
{
    char name[16] {};
    ::pthread_getname_np(::pthread_self(), name, sizeof name);
    return name;
}

TEST(Runtime, EveryThreadCarriesItsNameAndANamedThreadIsOneSerialThread)
{
    Runtime runtime({.ioThreads = 2, .workerThreads = 2});
    const auto nameOn = [](const Executor& executor) {
        return test::blockOn(executor, []() -> awaitable<std::string> { co_return threadName(); }());
    };
    EXPECT_EQ(nameOn(runtime.executor()), "io");
    EXPECT_EQ(nameOn(runtime.workerExecutor()), "worker");
    EXPECT_EQ(nameOn(runtime.threadExecutor("a-long-name-for-a-thread")), "a-long-name-for");

    // The same name is the same thread: work posted to it runs in order, one at a time.
    std::mutex mutex;
    std::vector<std::pair<std::thread::id, int>> ran;
    std::atomic<int> running = 0;
    bool overlapped = false;
    for (int step = 0; step < 20; ++step)
        boost::asio::post(runtime.threadExecutor("capture"), [&, step] {
            overlapped = overlapped || running.fetch_add(1) > 0;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            std::lock_guard lock(mutex);
            ran.emplace_back(std::this_thread::get_id(), step);
            running.fetch_sub(1);
        });
    EXPECT_EQ(nameOn(runtime.threadExecutor("capture")), "capture"); // runs after the twenty
    std::lock_guard lock(mutex);
    ASSERT_EQ(ran.size(), 20U);
    for (int step = 0; step < 20; ++step) {
        EXPECT_EQ(ran[step].first, ran[0].first);
        EXPECT_EQ(ran[step].second, step);
    }
    EXPECT_FALSE(overlapped);
}

// A stand-in for a GUI event loop: a queue that one thread drains.
class EventLoop {
public:
    PostingExecutor::Poster poster()
    {
        return [this](MoveOnlyFunction<void()> work) {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(work));
            ++posted_;
            ready_.notify_one();
        };
    }

    // Runs queued work on this thread until `done` holds.
    template <class Condition>
    void runUntil(Condition done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            std::unique_lock lock(mutex_);
            ASSERT_TRUE(ready_.wait_until(lock, deadline, [&] { return !queue_.empty(); })) << "nothing arrived";
            auto work = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            work();
        }
    }

    int posted() const
    {
        std::lock_guard lock(mutex_);
        return posted_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<MoveOnlyFunction<void()>> queue_;
    int posted_ = 0;
};

TEST(PostingExecutor, CarriesPostedWorkAndCoroutinesThroughThePoster)
{
    Runtime runtime({.ioThreads = 2, .workerThreads = 1});
    EventLoop loop;
    const Executor main = PostingExecutor(loop.poster());
    const auto loopThread = std::this_thread::get_id();
    bool posted = false;
    bool finished = false;
    int offLoopSteps = 0;
    const auto checkThread = [&] { offLoopSteps += std::this_thread::get_id() != loopThread; };

    boost::asio::post(main, [&] { posted = true; });
    boost::asio::co_spawn(main, [&]() -> awaitable<void> {
        checkThread();
        const int value = co_await runBlocking(runtime.workerExecutor(), [] { return 5; });
        checkThread();
        co_await runtime.clock()->sleep(0.001);
        checkThread();
        const int doubled = co_await callOn(runtime.makeSerialExecutor(), [value] { return value * 2; });
        checkThread();
        finished = doubled == 10;
    }, boost::asio::detached);
    EXPECT_FALSE(posted); // never inline

    loop.runUntil([&] { return posted && finished; });
    EXPECT_EQ(offLoopSteps, 0);
    EXPECT_GE(loop.posted(), 5);
}

TEST(MainExecutor, DefaultsToTheMainIoContextAndRefusesALateBind)
{
    bool ran = false;
    boost::asio::post(MainExecutor::get(), [&] { ran = true; });
    MainExecutor::defaultContext().run();
    EXPECT_TRUE(ran);
    EXPECT_THROW(MainExecutor::bind([](MoveOnlyFunction<void()>) {}), std::logic_error);
}

// Binding changes process-wide state, so it is checked in a child process of its own.
TEST(MainExecutorDeathTest, BindingHandsTheMainActorsWorkToThePoster)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            EventLoop loop;
            MainExecutor::bind(loop.poster());
            bool ran = false;
            boost::asio::post(MainExecutor::get(), [&] { ran = true; });
            loop.runUntil([&] { return ran; });
            bool refused = false;
            try {
                MainExecutor::bind(loop.poster());
            } catch (const std::logic_error&) {
                refused = true;
            }
            std::exit(loop.posted() == 1 && refused ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace quorvel

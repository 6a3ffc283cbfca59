#include "AppSupport/CoalescedWork.hpp"

#include "Foundation/VirtualClock.hpp"
#include "tests/support/Coroutines.hpp"

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>

namespace quorvel {
namespace {

using test::runReady;

// Work that takes one second of a virtual clock and counts its runs; it can also make a request
// from inside, or fail.
class CoalescedWorkTest : public testing::Test {
protected:
    boost::asio::awaitable<void> run()
    {
        ++started;
        co_await clock->sleep(1);
        ++finished;
        if (std::exchange(requestFromInside, false))
            work->request();
        if (std::exchange(fail, false))
            throw std::runtime_error("the refresh failed");
    }

    // Lets the current run end.
    void finishRun()
    {
        clock->advance(1);
        runReady(context);
    }

    boost::asio::io_context context;
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::shared_ptr<CoalescedWork> work = CoalescedWork::make(context.get_executor(), [this] { return run(); });
    int started = 0;
    int finished = 0;
    bool requestFromInside = false;
    bool fail = false;
};

TEST_F(CoalescedWorkTest, TenRequestsWhileIdleGiveOneRun)
{
    for (int i = 0; i < 10; ++i)
        work->request();
    runReady(context);
    finishRun();
    finishRun();
    EXPECT_EQ(started, 1);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(work->isRunning());
}

TEST_F(CoalescedWorkTest, RequestsDuringARunCostExactlyOneMoreRun)
{
    work->request();
    runReady(context);
    EXPECT_EQ(started, 1);
    for (int i = 0; i < 3; ++i)
        work->request();
    finishRun();
    EXPECT_EQ(started, 2); // never two at once: the second starts after the first ended
    finishRun();
    finishRun();
    EXPECT_EQ(finished, 2);
    EXPECT_FALSE(work->isRunning());

    // A request after the loop ended starts a new one.
    work->request();
    runReady(context);
    finishRun();
    EXPECT_EQ(finished, 3);
}

TEST_F(CoalescedWorkTest, RequestFromInsideTheWorkLeadsToOneMoreRun)
{
    requestFromInside = true;
    work->request();
    runReady(context);
    finishRun();
    finishRun();
    finishRun();
    EXPECT_EQ(finished, 2);
}

TEST_F(CoalescedWorkTest, FailedRunDoesNotStopLaterOnes)
{
    fail = true;
    work->request();
    runReady(context);
    work->request();
    finishRun();
    finishRun();
    EXPECT_EQ(finished, 2);
    EXPECT_FALSE(work->isRunning());
    work->request();
    runReady(context);
    finishRun();
    EXPECT_EQ(finished, 3);
}

} // namespace
} // namespace quorvel

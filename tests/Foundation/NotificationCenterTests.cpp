#include "Foundation/NotificationCenter.hpp"

#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <thread>

#include <boost/asio/io_context.hpp>

namespace quorvel {
namespace {
using namespace std::chrono_literals;

TEST(NotificationCenterTest, DeliversByNameUntilTheObservationEnds)
{
    const auto center = NotificationCenter::make();
    boost::asio::io_context context;
    std::vector<std::string> heard;
    auto direct = center->addObserver(
        "a", std::nullopt, [&](const Notification& n) { heard.push_back("direct " + n.object.value_or("-")); });
    auto queued = center->addObserver("a", context.get_executor(),
        [&](const Notification& n) { heard.push_back("queued " + n.object.value_or("-")); });
    auto other = center->addObserver("b", std::nullopt, [&](const Notification&) { heard.push_back("b"); });

    center->post("a", "1");
    EXPECT_EQ(heard, std::vector<std::string> { "direct 1" });
    context.run();
    EXPECT_EQ(heard, (std::vector<std::string> { "direct 1", "queued 1" }));

    // Ended after the post but before the executor ran it: never delivered.
    center->post("a", "2");
    queued.cancel();
    direct.cancel();
    context.restart();
    context.run();
    EXPECT_EQ(heard, (std::vector<std::string> { "direct 1", "queued 1", "direct 2" }));
    EXPECT_FALSE(queued.isActive());
}

TEST(NotificationCenterTest, EndingAnObservationWaitsForADeliveryOnAnotherThread)
{
    const auto center = NotificationCenter::make();
    std::promise<void> entered;
    std::promise<void> release;
    std::atomic<bool> finished = false;
    auto observer = center->addObserver("n", std::nullopt, [&](const Notification&) {
        entered.set_value();
        release.get_future().wait();
        finished = true;
    });
    std::thread poster([&] { center->post("n"); });
    entered.get_future().wait();

    std::atomic<bool> finishedWhenCancelled = false;
    std::thread canceller([&] {
        observer.cancel();
        finishedWhenCancelled = finished.load();
    });
    std::this_thread::sleep_for(50ms); // lets the cancel reach its wait; without it the test only proves less
    release.set_value();
    canceller.join();
    poster.join();
    EXPECT_TRUE(finishedWhenCancelled);
}

TEST(NotificationCenterTest, AHandlerMayEndItsOwnObservation)
{
    const auto center = NotificationCenter::make();
    int calls = 0;
    NotificationObserver observer;
    observer = center->addObserver("n", std::nullopt, [&](const Notification&) {
        ++calls;
        observer.cancel();
    });
    center->post("n");
    center->post("n");
    EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace quorvel

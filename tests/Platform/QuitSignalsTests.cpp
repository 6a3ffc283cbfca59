#include "Platform/QuitSignals.hpp"

#include <signal.h>

#include <boost/asio/io_context.hpp>

#include "tests/support/Coroutines.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(QuitSignals, TheFirstQuitSignalCallsTheHandlerOnce)
{
    boost::asio::io_context context;
    std::vector<int> received;
    {
        QuitSignals signals(context.get_executor(), [&](int signal) { received.push_back(signal); });
        ::raise(SIGHUP);
        ::raise(SIGTERM);
        for (int round = 0; round < 10 && received.empty(); ++round)
            context.run_one_for(std::chrono::milliseconds(50));
        test::runReady(context);
    }
    EXPECT_THAT(received, testing::ElementsAre(SIGHUP));
}

} // namespace
} // namespace quorvel

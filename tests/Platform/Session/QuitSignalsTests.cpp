#include "Platform/Session/QuitSignals.hpp"

#include <signal.h>
#include <unistd.h>

#include <filesystem>

#include <boost/asio/io_context.hpp>

#include "tests/support/Coroutines.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(QuitSignals, TheFirstQuitSignalCallsTheHandlerOnceWithItsSender)
{
    boost::asio::io_context context;
    std::vector<QuitSignals::Received> received;
    {
        QuitSignals signals(context.get_executor(), [&](const QuitSignals::Received& signal) { received.push_back(signal); });
        ::raise(SIGHUP);
        ::raise(SIGTERM);
        for (int round = 0; round < 10 && received.empty(); ++round)
            context.run_one_for(std::chrono::milliseconds(50));
        test::runReady(context);
    }
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].signal, SIGHUP);
    EXPECT_EQ(received[0].sender, ::getpid());
    const auto program = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(received[0].senderExecutable, program);
    EXPECT_EQ(received[0].description(), "SIGHUP from process " + std::to_string(::getpid()) + " (" + program.string() + ")");
    EXPECT_EQ((QuitSignals::Received { SIGTERM, std::nullopt, std::nullopt }).description(), "SIGTERM");
}

} // namespace
} // namespace quorvel

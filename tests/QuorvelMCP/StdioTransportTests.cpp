#include "QuorvelMCP/StdioTransport.hpp"

#include "QuorvelMCP/MCPServer.hpp"
#include "tests/support/Coroutines.hpp"
#include "tests/support/LogRecorder.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>

#include <fcntl.h>
#include <unistd.h>

#include <boost/asio/io_context.hpp>

namespace quorvel {
namespace {

using testing::ElementsAre;

// A pipe whose ends close with it.
struct Pipe {
    Pipe()
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe");
        readEnd = fds[0];
        writeEnd = fds[1];
    }
    ~Pipe()
    {
        closeRead();
        closeWrite();
    }
    void closeRead()
    {
        if (readEnd >= 0)
            ::close(std::exchange(readEnd, -1));
    }
    void closeWrite()
    {
        if (writeEnd >= 0)
            ::close(std::exchange(writeEnd, -1));
    }
    void write(std::string_view text) const
    {
        ASSERT_EQ(::write(writeEnd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    std::string readAll() const
    {
        std::string text;
        char buffer[4096];
        ssize_t count;
        while ((count = ::read(readEnd, buffer, sizeof buffer)) > 0)
            text.append(buffer, static_cast<std::size_t>(count));
        return text;
    }
    int readEnd = -1;
    int writeEnd = -1;
};

std::shared_ptr<MCPServer> pingServer(boost::asio::io_context& context, StdioTransport& transport)
{
    return MCPServer::make({ "quorvel", "1", std::nullopt }, context.get_executor(),
        [&transport](std::string message) { transport.send(message); });
}

TEST(StdioTransportTest, AnswersEachLineAndCompletesAtTheEndOfInput)
{
    Pipe input;
    Pipe output;
    boost::asio::io_context context;
    std::string replies;
    {
        StdioTransport transport(input.readEnd, output.writeEnd, 64);
        const auto server = pingServer(context, transport);
        transport.start(server);
        input.write("{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"ping\"}\r\n{\"jsonrpc\":\"2.0\",\"id\":2,");
        input.write(
            "\"method\":\"ping\"}\n" + std::string(100, ' ') + "\n{\"jsonrpc\":\"2.0\",\"id\":3,\"method\":\"ping\"}");
        input.closeWrite();
        test::runUntilDone(context, server->completion());
    }
    output.closeWrite();
    replies = output.readAll();
    EXPECT_EQ(replies,
        "{\"id\":1,\"jsonrpc\":\"2.0\",\"result\":{}}\n"
        "{\"id\":2,\"jsonrpc\":\"2.0\",\"result\":{}}\n"
        "{\"error\":{\"code\":-32600,\"message\":\"Invalid Request: the message is longer than 64 bytes and was "
        "skipped.\"},\"id\":null,\"jsonrpc\":\"2.0\"}\n"
        "{\"id\":3,\"jsonrpc\":\"2.0\",\"result\":{}}\n");
}

TEST(StdioTransportTest, StoppedItReadsNoMoreAndTheCallInHandIsStillAnswered)
{
    Pipe input;
    Pipe output;
    boost::asio::io_context context;
    {
        StdioTransport transport(input.readEnd, output.writeEnd);
        const auto server = pingServer(context, transport);
        std::optional<OneShot<void>> callInHand;
        server->onCallTool([&](std::string name, Json) -> boost::asio::awaitable<MCPServer::ToolResult> {
            co_await awaitOneShot<void>([&](OneShot<void> shot) { callInHand = std::move(shot); });
            co_return MCPServer::ToolResult { name };
        });
        transport.start(server);
        input.write("{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"tools/call\",\"params\":{\"name\":\"slow\"}}\n");
        ASSERT_TRUE(test::runUntil(context, [&] { return callInHand.has_value(); }));

        // The input stays open: stop() alone ends the reading, and what comes after it is not read.
        transport.stop();
        transport.stop();
        input.write("{\"jsonrpc\":\"2.0\",\"id\":2,\"method\":\"ping\"}\n");
        test::runReady(context);
        callInHand->resume();
        test::runUntilDone(context, server->completion());
    }
    output.closeWrite();
    EXPECT_EQ(output.readAll(), "{\"id\":1,\"jsonrpc\":\"2.0\",\"result\":{\"content\":[{\"text\":\"slow\",\"type\":\"text\"}]}}\n");
}

TEST(StdioTransportTest, EmptyInputFromDevNullEndsAtOnce)
{
    const int devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(devNull, 0);
    Pipe output;
    boost::asio::io_context context;
    {
        StdioTransport transport(devNull, output.writeEnd);
        const auto server = pingServer(context, transport);
        transport.start(server);
        test::runUntilDone(context, server->completion());
    }
    ::close(devNull);
    output.closeWrite();
    EXPECT_EQ(output.readAll(), "");
}

TEST(StdioTransportTest, DropsMessagesOnceTheReaderWentAway)
{
    Pipe output;
    output.closeRead();
    std::signal(SIGPIPE, SIG_IGN);
    test::LogRecorder log;
    StdioTransport transport(-1, output.writeEnd);
    transport.send("{}");
    transport.send("{}");
    transport.send("{}");
    // The first write fails and is reported; the later messages are not even tried.
    EXPECT_THAT(log.messagesContaining("Writing the standard output failed"),
        ElementsAre("Writing the standard output failed: Broken pipe"));
}

} // namespace
} // namespace quorvel

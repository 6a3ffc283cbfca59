#include "QuorvelMCP/StdioTransport.hpp"

#include "Foundation/Log.hpp"
#include "QuorvelMCP/MCPServer.hpp"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <boost/asio/post.hpp>

namespace quorvel {
namespace {

FileDescriptor stopEvent()
{
    FileDescriptor event(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!event)
        throw std::runtime_error(std::string("cannot make the transport's stop event: ") + std::strerror(errno));
    return event;
}

} // namespace

StdioTransport::StdioTransport(int input, int output, std::size_t maxLineLength)
    : input_(input)
    , output_(output)
    , maxLineLength_(maxLineLength)
    , stopEvent_(stopEvent())
{
}

StdioTransport::~StdioTransport()
{
    if (reader_.joinable())
        reader_.join();
}

void StdioTransport::start(std::shared_ptr<MCPServer> server)
{
    reader_ = std::thread([this, server = std::move(server)] { read(server); });
}

void StdioTransport::stop()
{
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(stopEvent_.get(), &one, sizeof one);
}

void StdioTransport::read(std::shared_ptr<MCPServer> server)
{
    const auto deliver = [&](std::vector<LineSplitter::Piece> pieces) {
        for (auto& piece : pieces) {
            if (auto* line = std::get_if<LineSplitter::Line>(&piece))
                boost::asio::post(
                    server->executor(), [server, text = std::move(line->text)] { server->receive(text); });
            else
                boost::asio::post(server->executor(),
                    [server, limit = maxLineLength_, line = std::move(std::get<LineSplitter::Oversized>(piece))] {
                        server->receiveOversized(limit, line);
                    });
        }
    };
    LineSplitter lines(maxLineLength_);
    std::string buffer(64 * 1024, '\0');
    for (;;) {
        // Waits for input or stop(), whichever comes first; a regular file is always ready.
        pollfd waits[2] = { { input_, POLLIN, 0 }, { stopEvent_.get(), POLLIN, 0 } };
        if (::poll(waits, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            Log("mcp").error(std::string("Waiting for the standard input failed: ") + std::strerror(errno));
            break;
        }
        if (waits[1].revents != 0)
            break;
        const ssize_t count = ::read(input_, buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            Log("mcp").error(std::string("Reading the standard input failed: ") + std::strerror(errno));
        if (count <= 0)
            break;
        deliver(lines.feed(std::string_view(buffer.data(), static_cast<std::size_t>(count))));
    }
    deliver(lines.finish());
    boost::asio::post(server->executor(), [server] { server->endOfInput(); });
}

void StdioTransport::send(std::string_view message)
{
    std::string line;
    line.reserve(message.size() + 1);
    line.append(message);
    line.push_back('\n');
    std::lock_guard lock(outputMutex_);
    if (outputFailed_)
        return;
    std::string_view rest = line;
    while (!rest.empty()) {
        const ssize_t written = ::write(output_, rest.data(), rest.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            Log("mcp").error(std::string("Writing the standard output failed: ") + std::strerror(errno));
            outputFailed_ = true;
            return;
        }
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
}

} // namespace quorvel

#include "Platform/Accessibility/LineSocket.hpp"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

namespace quorvel {
namespace {

// A longer line is no line of ours: the stream is given up.
constexpr std::size_t longestLine = 16 << 20;

} // namespace

LineSocket::LineSocket(FileDescriptor socket)
    : socket_(std::move(socket))
{
}

bool LineSocket::send(std::string_view line)
{
    std::string text(line);
    text += '\n';
    std::size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t written = ::send(socket_.get(), text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            ended_ = true;
            return false;
        }
        sent += static_cast<std::size_t>(written);
    }
    return true;
}

std::optional<std::string> LineSocket::takeLine()
{
    const auto end = buffer_.find('\n');
    if (end == std::string::npos)
        return std::nullopt;
    std::string line = buffer_.substr(0, end);
    buffer_.erase(0, end + 1);
    return line;
}

std::optional<std::string> LineSocket::receive(std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        if (auto line = takeLine())
            return line;
        if (ended_)
            return std::nullopt;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready { socket_.get(), POLLIN, 0 };
        const int polled = ::poll(&ready, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled < 0) {
            ended_ = true;
            return std::nullopt;
        }
        if (polled == 0)
            return std::nullopt;
        char chunk[4096];
        const ssize_t count = ::recv(socket_.get(), chunk, sizeof chunk, 0);
        if (count < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (count <= 0 || buffer_.size() + static_cast<std::size_t>(count) > longestLine) {
            ended_ = true;
            return std::nullopt;
        }
        buffer_.append(chunk, static_cast<std::size_t>(count));
    }
}

} // namespace quorvel

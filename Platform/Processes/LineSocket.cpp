#include "Platform/Processes/LineSocket.hpp"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace quorvel {
namespace {

// A longer line is no line of ours: the stream is given up.
constexpr std::size_t longestLine = 16 << 20;

} // namespace

LineSocket::LineSocket(FileDescriptor socket)
    : socket_(std::move(socket))
{
}

bool LineSocket::send(std::string_view line, std::span<const std::uint8_t> bytes, Deadline deadline)
{
    std::string text(line);
    text += '\n';
    return sendAll(text, deadline)
        && sendAll({ reinterpret_cast<const char*>(bytes.data()), bytes.size() }, deadline);
}

bool LineSocket::sendAll(std::span<const char> data, Deadline deadline)
{
    std::size_t sent = 0;
    while (sent < data.size() && !ended_) {
        const ssize_t written
            = ::send(socket_.get(), data.data() + sent, data.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitFor(POLLOUT, deadline))
                return false;
            continue;
        }
        if (written <= 0) {
            ended_ = true;
            break;
        }
        sent += static_cast<std::size_t>(written);
    }
    return !ended_;
}

bool LineSocket::waitFor(short events, Deadline deadline)
{
    for (;;) {
        int wait = -1; // no deadline
        if (deadline != Deadline::max()) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            wait = static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, std::numeric_limits<int>::max()));
        }
        pollfd ready { socket_.get(), events, 0 };
        const int polled = ::poll(&ready, 1, wait);
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled < 0)
            ended_ = true;
        return polled > 0;
    }
}

std::size_t LineSocket::readSome(std::span<char> into, Deadline deadline)
{
    for (;;) {
        if (ended_ || !waitFor(POLLIN, deadline))
            return 0;
        const ssize_t count = ::recv(socket_.get(), into.data(), into.size(), MSG_DONTWAIT);
        if (count < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        if (count <= 0) {
            ended_ = true;
            return 0;
        }
        return static_cast<std::size_t>(count);
    }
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

std::optional<std::string> LineSocket::receive(Deadline deadline)
{
    for (;;) {
        if (auto line = takeLine())
            return line;
        char chunk[4096];
        const std::size_t count = readSome(chunk, deadline);
        if (count == 0)
            return std::nullopt;
        if (buffer_.size() + count > longestLine) {
            ended_ = true;
            return std::nullopt;
        }
        buffer_.append(chunk, count);
    }
}

std::optional<std::vector<std::uint8_t>> LineSocket::receiveBytes(std::size_t count, Deadline deadline)
{
    std::vector<std::uint8_t> bytes(count);
    std::size_t have = std::min(count, buffer_.size());
    std::memcpy(bytes.data(), buffer_.data(), have);
    buffer_.erase(0, have);
    while (have < count) {
        const std::size_t read
            = readSome({ reinterpret_cast<char*>(bytes.data()) + have, count - have }, deadline);
        if (read == 0)
            return std::nullopt;
        have += read;
    }
    return bytes;
}

} // namespace quorvel

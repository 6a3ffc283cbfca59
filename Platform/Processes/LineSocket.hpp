#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/FileDescriptor.hpp"

namespace quorvel {

// Lines of text both ways over a connected stream socket (one end of a socketpair), each line
// followed by as many bytes as it says, when it says any.
class LineSocket {
public:
    using Deadline = std::chrono::steady_clock::time_point;

    explicit LineSocket(FileDescriptor socket);

    int descriptor() const { return socket_.get(); }

    // Sends the line, its newline and then `bytes`, waiting for room for them until the deadline;
    // false when the other end is gone (ended()) or has not taken them by then.
    bool send(std::string_view line, std::span<const std::uint8_t> bytes = {}, Deadline deadline = Deadline::max());
    // The next whole line (without its newline), waiting for it until the deadline; none at the
    // deadline, and at the end of the stream or after an error, which ended() tells apart.
    std::optional<std::string> receive(Deadline deadline);
    // The `count` bytes that follow the line received last, waiting for them until the deadline;
    // none as receive() gives none.
    std::optional<std::vector<std::uint8_t>> receiveBytes(std::size_t count, Deadline deadline);
    // The other end closed, the stream failed or a line grew beyond any line of the protocol.
    bool ended() const { return ended_; }

private:
    std::optional<std::string> takeLine();
    bool sendAll(std::span<const char> data, Deadline deadline);
    // Waits until the socket can be read (POLLIN) or written (POLLOUT); false at the deadline or
    // when the stream failed.
    bool waitFor(short events, Deadline deadline);
    // Reads what has arrived into `into`, up to its size; 0 at the deadline or the stream's end.
    std::size_t readSome(std::span<char> into, Deadline deadline);

    FileDescriptor socket_;
    std::string buffer_;
    bool ended_ = false;
};

} // namespace quorvel

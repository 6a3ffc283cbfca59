#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/FileDescriptor.hpp"

namespace quorvel {

// Lines of text both ways over a connected stream socket (one end of a socketpair).
class LineSocket {
public:
    explicit LineSocket(FileDescriptor socket);

    int descriptor() const { return socket_.get(); }

    // Sends the line and its newline; false when the other end is gone.
    bool send(std::string_view line);
    // The next whole line (without its newline), waiting for it until the deadline; none at the
    // deadline, and at the end of the stream or after an error, which ended() tells apart.
    std::optional<std::string> receive(std::chrono::steady_clock::time_point deadline);
    // The other end closed, the stream failed or a line grew beyond any line of the protocol.
    bool ended() const { return ended_; }

private:
    std::optional<std::string> takeLine();

    FileDescriptor socket_;
    std::string buffer_;
    bool ended_ = false;
};

} // namespace quorvel

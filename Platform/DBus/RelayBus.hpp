#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)

#include <boost/asio/awaitable.hpp>

#include "Foundation/Executor.hpp"
#include "Foundation/MoveOnlyFunction.hpp"

namespace quorvel {

// The process that sent a relay message, as the bus vouches for it (not as the message claims).
struct RelayPeer {
    uid_t user = 0;
    pid_t pid = 0;
    std::filesystem::path executable;
};

// Stops a relay listener's deliveries when destroyed.
class RelayListener {
public:
    virtual ~RelayListener() = default;
};

// The transport of the process relay: small dictionaries of texts broadcast on a named channel to
// every process of the user that listens on the same channel. A real bus checks who sent each
// message and delivers only what passes its sender check.
class RelayBus {
public:
    using Fields = std::map<std::string, std::string>;
    using Handler = MoveOnlyFunction<void(Fields)>;

    virtual ~RelayBus() = default;

    // Broadcasts; best effort: nothing is queued for processes that do not listen.
    virtual void send(const std::string& channel, const Fields& fields) = 0;
    // Delivers the channel's messages from accepted senders on `executor`, each sender's in the
    // order sent, until the listener goes.
    [[nodiscard]] virtual std::unique_ptr<RelayListener> listen(
        const std::string& channel, Executor executor, Handler handler)
        = 0;
    // Returns once every listener made before is in effect and every message sent before has left.
    virtual boost::asio::awaitable<void> flush() = 0;
};

} // namespace quorvel

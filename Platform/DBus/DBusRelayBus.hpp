#pragma once

#include <functional>
#include <memory>

#include "Platform/DBus/RelayBus.hpp"

namespace quorvel {

class DBusConnection;

// The relay over D-Bus signals: interface "co.brenlow.quorvel.Relay", member "Message",
// arguments (channel text, dictionary of texts), listeners matching on the channel argument.
//
// A message's own fields say nothing reliable about who sent it, so the first message of every
// connection has its sender looked up through the bus (GetConnectionCredentials): it is accepted
// only from a process of this user whose executable passes `acceptsSender`. Messages of a sender
// under review wait, in order; a refused sender is logged once and never heard.
class DBusRelayBus final : public RelayBus {
public:
    static constexpr const char* objectPath = "/co/brenlow/quorvel/Relay";
    static constexpr const char* interfaceName = "co.brenlow.quorvel.Relay";
    static constexpr const char* memberName = "Message";

    using SenderCheck = std::function<bool(const RelayPeer&)>;

    DBusRelayBus(std::shared_ptr<DBusConnection> connection, SenderCheck acceptsSender);
    ~DBusRelayBus() override;

    void send(const std::string& channel, const Fields& fields) override;
    [[nodiscard]] std::unique_ptr<RelayListener> listen(
        const std::string& channel, Executor executor, Handler handler) override;
    boost::asio::awaitable<void> flush() override;

private:
    struct Senders;

    std::shared_ptr<DBusConnection> connection_;
    std::shared_ptr<Senders> senders_;
};

} // namespace quorvel

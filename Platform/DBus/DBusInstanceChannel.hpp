#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)

#include <boost/asio/awaitable.hpp>

#include "Foundation/Executor.hpp"
#include "Platform/DBus/DBusConnection.hpp"
#include "Platform/DBus/RelayBus.hpp"

namespace quorvel {

// One running instance of a program per installation, over a well-known name on the session bus.
// The first process claims the name and hears requests on it; a later one finds the name owned,
// hands its request to the owner (method "Request" of "co.brenlow.quorvel.Instance" with one text
// argument) and leaves. The owner takes a request only from a process of this user that the
// sender check accepts, looked up through the bus before the call is answered; others get an
// access-denied error and are logged.
//
//     auto channel = co_await DBusInstanceChannel::claim(bus, name, accepts, mainExecutor, show);
//     if (!channel)
//         co_await DBusInstanceChannel::handOver(*bus, name, request);   // then exit
class DBusInstanceChannel {
public:
    static constexpr const char* objectPath = "/co/brenlow/quorvel/Instance";
    static constexpr const char* interfaceName = "co.brenlow.quorvel.Instance";
    static constexpr const char* memberName = "Request";

    using SenderCheck = std::function<bool(const RelayPeer&)>;
    using Handler = std::function<void(std::string request)>;

    // Owns `name` and hears requests (`handler` runs on `executor`) for as long as the channel
    // lives; none when another connection owns the name. Throws DBusError when the bus refuses.
    static boost::asio::awaitable<std::unique_ptr<DBusInstanceChannel>> claim(
        std::shared_ptr<DBusConnection> bus, std::string name, SenderCheck accepts, Executor executor, Handler handler);

    // Gives `request` to the owner of `name`; returns once the owner has taken it. Throws
    // DBusError when there is no owner or it refused.
    static boost::asio::awaitable<void> handOver(DBusConnection& bus, std::string name, std::string request);

    DBusInstanceChannel(const DBusInstanceChannel&) = delete;
    DBusInstanceChannel& operator=(const DBusInstanceChannel&) = delete;

private:
    DBusInstanceChannel(std::shared_ptr<DBusConnection> bus, DBusMatch object)
        : bus_(std::move(bus))
        , object_(std::move(object))
    {
    }

    std::shared_ptr<DBusConnection> bus_;
    DBusMatch object_;
};

} // namespace quorvel

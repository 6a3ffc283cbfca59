#include "Platform/DBus/DBusInstanceChannel.hpp"

#include <boost/asio/post.hpp>

#include "Foundation/Log.hpp"
#include "Platform/DBus/DBusPeerCheck.hpp"

namespace quorvel {

boost::asio::awaitable<std::unique_ptr<DBusInstanceChannel>> DBusInstanceChannel::claim(
    std::shared_ptr<DBusConnection> bus, std::string name, SenderCheck accepts, Executor executor, Handler handler)
{
    // The object is in place before the name is owned, so no request finds the owner deaf.
    std::weak_ptr<DBusConnection> weakBus = bus;
    auto object = bus->exportMethods(objectPath, interfaceName,
        [weakBus, accepts, executor, handler](DBusMessageReader& message, DBusMethodCall call) {
            if (message.member() != memberName)
                throw DBusError(DBusError::failed, "No such method");
            auto request = message.readString();
            const auto connection = weakBus.lock();
            if (!connection)
                return;
            checkDBusPeer(*connection, call.sender(), accepts,
                [call, executor, handler, request = std::move(request)](std::optional<std::string> refusal) {
                    if (refusal) {
                        Log("app").notice("Ignoring a request from " + call.sender() + ": " + *refusal);
                        call.fail("org.freedesktop.DBus.Error.AccessDenied", *refusal);
                        return;
                    }
                    call.reply();
                    boost::asio::post(executor, [handler, request] { handler(request); });
                });
        });
    // Built before the co_await: GCC 12 destroys temporaries made inside one twice.
    auto request = bus->requestName(name);
    const bool owned = co_await std::move(request);
    if (!owned)
        co_return nullptr;
    co_return std::unique_ptr<DBusInstanceChannel>(new DBusInstanceChannel(std::move(bus), std::move(object)));
}

boost::asio::awaitable<void> DBusInstanceChannel::handOver(DBusConnection& bus, std::string name, std::string request)
{
    DBusConnection::Method method { std::move(name), objectPath, interfaceName, memberName };
    auto reply = bus.call<bool>(
        std::move(method), [request](DBusMessageWriter& writer) { writer.appendString(request); },
        [](DBusMessageReader&) { return true; });
    co_await std::move(reply);
}

} // namespace quorvel

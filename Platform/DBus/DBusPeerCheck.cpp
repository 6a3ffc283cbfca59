#include "Platform/DBus/DBusPeerCheck.hpp"

#include "Platform/DBus/DBusConnection.hpp"
#include "Platform/Processes/ProcessTable.hpp"

#include <unistd.h>

#include <map>

namespace quorvel {
namespace {

std::optional<std::uint64_t> unsignedValue(const std::map<std::string, DBusValue>& values, const std::string& key)
{
    const auto it = values.find(key);
    if (it == values.end())
        return std::nullopt;
    if (const auto* value = std::get_if<std::uint64_t>(&it->second))
        return *value;
    return std::nullopt;
}

// None when the credentials name a process of this user that `accepts` takes; else why not.
std::optional<std::string> refusal(DBusReply& reply, const std::function<bool(const RelayPeer&)>& accepts)
{
    RelayPeer peer;
    try {
        const auto credentials = reply.reader().readVariantMap();
        const auto user = unsignedValue(credentials, "UnixUserID");
        const auto pid = unsignedValue(credentials, "ProcessID");
        if (!user || !pid)
            return "the bus does not know its process";
        auto executable = ProcessTable::executable(static_cast<pid_t>(*pid));
        if (!executable)
            return "process " + std::to_string(*pid) + " cannot be inspected";
        peer = RelayPeer { static_cast<uid_t>(*user), static_cast<pid_t>(*pid), std::move(*executable) };
    } catch (const DBusError& error) {
        return error.what();
    }
    if (peer.user != ::geteuid())
        return "process " + std::to_string(peer.pid) + " belongs to user " + std::to_string(peer.user);
    if (!accepts(peer))
        return "process " + std::to_string(peer.pid) + " runs " + peer.executable.string()
            + ", which is not one of this installation's programs";
    return std::nullopt;
}

} // namespace

void checkDBusPeer(DBusConnection& bus, const std::string& uniqueName, std::function<bool(const RelayPeer&)> accepts,
    MoveOnlyFunction<void(std::optional<std::string> refusal)> done)
{
    bus.callAsync(
        { "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetConnectionCredentials" },
        [uniqueName](DBusMessageWriter& writer) { writer.appendString(uniqueName); },
        [accepts = std::move(accepts), done = std::move(done)](
            DBusReply& reply) mutable { done(refusal(reply, accepts)); });
}

} // namespace quorvel

#include "Platform/Session/SleepInhibitor.hpp"

namespace quorvel {

LogindSleepInhibitor::LogindSleepInhibitor(std::shared_ptr<DBusConnection> systemBus, std::string who)
    : bus_(std::move(systemBus))
    , who_(std::move(who))
{
}

boost::asio::awaitable<FileDescriptor> LogindSleepInhibitor::delaySleep(std::string why)
{
    // The call is made outside the co_await expression: GCC 12 mishandles temporaries there.
    auto reply = bus_->call<FileDescriptor>(
        { "org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "Inhibit" },
        [who = who_, why = std::move(why)](DBusMessageWriter& writer) {
            writer.appendString("sleep");
            writer.appendString(who);
            writer.appendString(why);
            writer.appendString("delay");
        },
        [](DBusMessageReader& reader) { return FileDescriptor(reader.readUnixFd()); });
    co_return co_await std::move(reply);
}

} // namespace quorvel

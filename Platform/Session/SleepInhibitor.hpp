#pragma once

#include <memory>
#include <string>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)

#include <boost/asio/awaitable.hpp>

#include "Platform/DBus/DBusConnection.hpp"
#include "Platform/FileDescriptor.hpp"

namespace quorvel {

// Holds off system sleep for a moment, so that work in progress (an open segment) can be
// closed when the system announces that it is going to sleep.
class SleepInhibitor {
public:
    virtual ~SleepInhibitor() = default;

    // Takes a delay lock on sleep; closing the returned descriptor releases it. Throws DBusError.
    virtual boost::asio::awaitable<FileDescriptor> delaySleep(std::string why) = 0;
};

// logind's Inhibit("sleep", who, why, "delay") on the system bus.
class LogindSleepInhibitor final : public SleepInhibitor {
public:
    LogindSleepInhibitor(std::shared_ptr<DBusConnection> systemBus, std::string who);

    boost::asio::awaitable<FileDescriptor> delaySleep(std::string why) override;

private:
    std::shared_ptr<DBusConnection> bus_;
    std::string who_;
};

} // namespace quorvel

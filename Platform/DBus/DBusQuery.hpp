#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/DBus/DBusMessage.hpp"

struct sd_bus;

namespace quorvel {

// Short blocking questions to a message bus, for callers that must answer synchronously (is the
// session locked, is accessibility on). Each call waits at most `timeout`; every failure (no bus,
// no service, no answer in time) gives none or false. Connects on first use and again after the
// connection broke. Not thread-safe: one owner calls it.
class DBusQuery {
public:
    enum class Bus { session, system };

    explicit DBusQuery(Bus bus, double timeoutSeconds = 0.25);
    // A bus by its address ("unix:path=...").
    explicit DBusQuery(std::string address, double timeoutSeconds = 0.25);
    ~DBusQuery();
    DBusQuery(const DBusQuery&) = delete;
    DBusQuery& operator=(const DBusQuery&) = delete;

    // org.freedesktop.DBus.Properties.Get of a property of a basic type.
    std::optional<DBusValue> property(
        const std::string& destination, const std::string& path, const std::string& interface, const std::string& name);
    // Sets a boolean property; false when the call failed.
    bool setProperty(const std::string& destination, const std::string& path, const std::string& interface,
        const std::string& name, bool value);
    // A method without arguments, or with one text argument, whose reply starts with a basic value.
    std::optional<DBusValue> call(const std::string& destination, const std::string& path,
        const std::string& interface, const std::string& member, const std::optional<std::string>& argument = std::nullopt);

private:
    sd_bus* connection();

    std::optional<Bus> bus_;
    std::string address_;
    std::uint64_t timeoutMicroseconds_;
    sd_bus* connection_ = nullptr;
};

} // namespace quorvel

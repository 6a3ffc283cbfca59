#include "Platform/DBus/DBusQuery.hpp"

#include <systemd/sd-bus.h>

#include <cmath>

namespace quorvel {
namespace {

// The first argument of a reply or a variant, when it is of a basic type.
std::optional<DBusValue> readValue(sd_bus_message* reply, bool inVariant)
{
    try {
        DBusMessageReader reader(reply);
        if (inVariant)
            return reader.readVariant();
        char type = 0;
        if (sd_bus_message_peek_type(reply, &type, nullptr) <= 0)
            return std::nullopt;
        if (type == SD_BUS_TYPE_BOOLEAN)
            return reader.readBool();
        if (type == SD_BUS_TYPE_STRING || type == SD_BUS_TYPE_OBJECT_PATH)
            return reader.readString();
        if (type == SD_BUS_TYPE_UINT32)
            return std::uint64_t { reader.readUint32() };
        return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

DBusQuery::DBusQuery(Bus bus, double timeoutSeconds)
    : bus_(bus)
    , timeoutMicroseconds_(static_cast<std::uint64_t>(std::llround(timeoutSeconds * 1e6)))
{
}

DBusQuery::DBusQuery(std::string address, double timeoutSeconds)
    : address_(std::move(address))
    , timeoutMicroseconds_(static_cast<std::uint64_t>(std::llround(timeoutSeconds * 1e6)))
{
}

DBusQuery::~DBusQuery()
{
    sd_bus_flush_close_unref(connection_);
}

sd_bus* DBusQuery::connection()
{
    if (connection_ && sd_bus_is_open(connection_) > 0)
        return connection_;
    sd_bus_flush_close_unref(connection_);
    connection_ = nullptr;
    sd_bus* bus = nullptr;
    int result = 0;
    if (bus_ == Bus::session) {
        result = sd_bus_open_user(&bus);
    } else if (bus_ == Bus::system) {
        result = sd_bus_open_system(&bus);
    } else {
        result = sd_bus_new(&bus);
        if (result >= 0)
            result = sd_bus_set_address(bus, address_.c_str());
        if (result >= 0)
            result = sd_bus_set_bus_client(bus, 1);
        if (result >= 0)
            result = sd_bus_start(bus);
    }
    if (result < 0) {
        sd_bus_flush_close_unref(bus);
        return nullptr;
    }
    sd_bus_set_method_call_timeout(bus, timeoutMicroseconds_);
    connection_ = bus;
    return connection_;
}

std::optional<DBusValue> DBusQuery::property(
    const std::string& destination, const std::string& path, const std::string& interface, const std::string& name)
{
    sd_bus* bus = connection();
    if (!bus)
        return std::nullopt;
    sd_bus_message* reply = nullptr;
    if (sd_bus_call_method(bus, destination.c_str(), path.c_str(), "org.freedesktop.DBus.Properties", "Get", nullptr,
            &reply, "ss", interface.c_str(), name.c_str())
        < 0)
        return std::nullopt;
    DBusMessagePointer owned(reply);
    return readValue(reply, true);
}

bool DBusQuery::setProperty(const std::string& destination, const std::string& path, const std::string& interface,
    const std::string& name, bool value)
{
    sd_bus* bus = connection();
    return bus
        && sd_bus_call_method(bus, destination.c_str(), path.c_str(), "org.freedesktop.DBus.Properties", "Set", nullptr,
               nullptr, "ssv", interface.c_str(), name.c_str(), "b", static_cast<int>(value))
        >= 0;
}

std::optional<DBusValue> DBusQuery::call(const std::string& destination, const std::string& path,
    const std::string& interface, const std::string& member, const std::optional<std::string>& argument)
{
    sd_bus* bus = connection();
    if (!bus)
        return std::nullopt;
    sd_bus_message* reply = nullptr;
    const int result = argument
        ? sd_bus_call_method(bus, destination.c_str(), path.c_str(), interface.c_str(), member.c_str(), nullptr, &reply,
              "s", argument->c_str())
        : sd_bus_call_method(bus, destination.c_str(), path.c_str(), interface.c_str(), member.c_str(), nullptr, &reply, "");
    if (result < 0)
        return std::nullopt;
    DBusMessagePointer owned(reply);
    return readValue(reply, false);
}

} // namespace quorvel

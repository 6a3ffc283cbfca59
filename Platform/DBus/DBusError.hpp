#pragma once

#include <stdexcept>
#include <string>

namespace quorvel {

// A D-Bus failure: a connection that cannot be made or has gone, an error reply, or a message
// whose arguments are not of the expected types. `name` is the D-Bus error name
// ("org.freedesktop.DBus.Error.ServiceUnknown", ...).
class DBusError : public std::runtime_error {
public:
    static constexpr const char* invalidArgs = "org.freedesktop.DBus.Error.InvalidArgs";
    static constexpr const char* failed = "org.freedesktop.DBus.Error.Failed";
    static constexpr const char* disconnected = "org.freedesktop.DBus.Error.Disconnected";

    DBusError(std::string name, const std::string& message)
        : std::runtime_error(message)
        , name_(std::move(name))
    {
    }

    // From a negative return value of an sd-bus function.
    static DBusError fromErrno(int negativeErrno, const std::string& what);

    const std::string& name() const { return name_; }

private:
    std::string name_;
};

} // namespace quorvel

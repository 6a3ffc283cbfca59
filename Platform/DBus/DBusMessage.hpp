#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sd_bus_message;

namespace quorvel {

// A D-Bus value of a basic type as read from a variant: booleans, signed integers (n, i, x),
// unsigned integers (y, q, u, t), doubles and texts (s, o, g). Anything else reads as monostate.
using DBusValue = std::variant<std::monostate, bool, std::int64_t, std::uint64_t, double, std::string>;

// Reads the arguments of one message in order. It is only valid during the callback that hands it
// out, on the connection's executor. Every read throws DBusError (invalidArgs) when the next
// argument is not of the type asked for.
class DBusMessageReader {
public:
    explicit DBusMessageReader(sd_bus_message* message)
        : message_(message)
    {
    }

    // The unique bus name of the sender ("" when the message carries none), the object path,
    // interface and member.
    std::string_view sender() const;
    std::string_view path() const;
    std::string_view interface() const;
    std::string_view member() const;

    std::string readString(); // s, o or g
    bool readBool();
    std::uint32_t readUint32();
    // h: a copy of the descriptor (close-on-exec) that the caller owns.
    int readUnixFd();
    // A variant of a basic type (one inside another reads as the inner one); monostate for others.
    DBusValue readVariant();
    std::vector<std::string> readStringArray(); // as
    std::map<std::string, std::string> readStringMap(); // a{ss}
    std::map<std::string, DBusValue> readVariantMap(); // a{sv}
    // Skips the next complete argument.
    void skip();
    bool atEnd();

private:
    DBusValue readBasicIn(char type);
    void enter(char type, const char* contents);
    void exit();

    sd_bus_message* message_;
};

// Appends arguments to a message being built.
class DBusMessageWriter {
public:
    explicit DBusMessageWriter(sd_bus_message* message)
        : message_(message)
    {
    }

    void appendString(std::string_view value);
    void appendObjectPath(std::string_view value);
    void appendBool(bool value);
    void appendUint32(std::uint32_t value);
    void appendStringMap(const std::map<std::string, std::string>& values); // a{ss}

private:
    sd_bus_message* message_;
};

// Gives up the reference to a message that its owner holds.
struct DBusMessageUnref {
    void operator()(sd_bus_message* message) const;
};
using DBusMessagePointer = std::unique_ptr<sd_bus_message, DBusMessageUnref>;

} // namespace quorvel

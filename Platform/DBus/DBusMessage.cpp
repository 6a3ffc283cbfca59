#include "Platform/DBus/DBusMessage.hpp"

#include "Platform/DBus/DBusError.hpp"

#include <fcntl.h>
#include <systemd/sd-bus.h>

#include <cerrno>

#include <cstring>
#include <optional>

namespace quorvel {
namespace {

void check(int result, const char* what)
{
    if (result < 0)
        throw DBusError::fromErrno(result, what);
}

std::string_view orEmpty(const char* text)
{
    return text ? std::string_view(text) : std::string_view();
}

// D-Bus texts end at the first NUL; one inside would cut the text short without a word.
std::string terminated(std::string_view value)
{
    if (value.find('\0') != std::string_view::npos)
        throw DBusError(DBusError::invalidArgs, "A D-Bus text cannot hold a NUL character");
    return std::string(value);
}

} // namespace

DBusError DBusError::fromErrno(int negativeErrno, const std::string& what)
{
    return DBusError(failed, what + ": " + std::strerror(-negativeErrno));
}

std::string_view DBusMessageReader::sender() const
{
    return orEmpty(sd_bus_message_get_sender(message_));
}
std::string_view DBusMessageReader::path() const
{
    return orEmpty(sd_bus_message_get_path(message_));
}
std::string_view DBusMessageReader::interface() const
{
    return orEmpty(sd_bus_message_get_interface(message_));
}
std::string_view DBusMessageReader::member() const
{
    return orEmpty(sd_bus_message_get_member(message_));
}

DBusValue DBusMessageReader::readBasicIn(char type)
{
    int result = 0;
    switch (type) {
    case SD_BUS_TYPE_STRING:
    case SD_BUS_TYPE_OBJECT_PATH:
    case SD_BUS_TYPE_SIGNATURE: {
        const char* value = nullptr;
        result = sd_bus_message_read_basic(message_, type, &value);
        check(result, "Reading a D-Bus text");
        return std::string(orEmpty(value));
    }
    case SD_BUS_TYPE_BOOLEAN: {
        int value = 0;
        check(sd_bus_message_read_basic(message_, type, &value), "Reading a D-Bus boolean");
        return value != 0;
    }
    case SD_BUS_TYPE_BYTE: {
        std::uint8_t value = 0;
        check(sd_bus_message_read_basic(message_, type, &value), "Reading a D-Bus byte");
        return std::uint64_t { value };
    }
    case SD_BUS_TYPE_UINT16: {
        std::uint16_t value = 0;
        check(sd_bus_message_read_basic(message_, type, &value), "Reading a D-Bus integer");
        return std::uint64_t { value };
    }
    case SD_BUS_TYPE_UINT32: {
        std::uint32_t value = 0;
        check(sd_bus_message_read_basic(message_, type, &value), "Reading a D-Bus integer");
        return std::uint64_t { value };
    }
    case SD_BUS_TYPE_UINT64: {
        std::uint64_t value = 0;
        check(sd_bus_message_read_basic(message_, type, &value), "Reading a D-Bus integer");
        return value;
    }
    case SD_BUS_TYPE_INT16: {
        std::int16_t value = 0;
        check(sd_bus_message_read_basic(message_, type, &value), "Reading a D-Bus integer");
        return std::int64_t { value };
    }
    case SD_BUS_TYPE_INT32: {
        std::int32_t value = 0;
        check(sd_bus_message_read_basic(message_, type, &value), "Reading a D-Bus integer");
        return std::int64_t { value };
    }
    case SD_BUS_TYPE_INT64: {
        std::int64_t value = 0;
        check(sd_bus_message_read_basic(message_, type, &value), "Reading a D-Bus integer");
        return value;
    }
    case SD_BUS_TYPE_DOUBLE: {
        double value = 0;
        check(sd_bus_message_read_basic(message_, type, &value), "Reading a D-Bus double");
        return value;
    }
    default:
        skip();
        return std::monostate {};
    }
}

namespace {

// The next argument's type, or nothing at the end of the current container.
std::optional<std::pair<char, const char*>> peek(sd_bus_message* message)
{
    char type = 0;
    const char* contents = nullptr;
    const int result = sd_bus_message_peek_type(message, &type, &contents);
    check(result, "Reading a D-Bus message");
    if (result == 0)
        return std::nullopt;
    return std::pair { type, contents };
}

void expect(sd_bus_message* message, char type, std::string_view contents = {})
{
    const auto next = peek(message);
    if (!next || next->first != type || (!contents.empty() && orEmpty(next->second) != contents))
        throw DBusError(DBusError::invalidArgs, "A D-Bus argument is not of the expected type");
}

} // namespace

std::string DBusMessageReader::readString()
{
    const auto next = peek(message_);
    if (!next
        || (next->first != SD_BUS_TYPE_STRING && next->first != SD_BUS_TYPE_OBJECT_PATH
            && next->first != SD_BUS_TYPE_SIGNATURE))
        throw DBusError(DBusError::invalidArgs, "A D-Bus argument is not a text");
    return std::get<std::string>(readBasicIn(next->first));
}

bool DBusMessageReader::readBool()
{
    expect(message_, SD_BUS_TYPE_BOOLEAN);
    return std::get<bool>(readBasicIn(SD_BUS_TYPE_BOOLEAN));
}

std::uint32_t DBusMessageReader::readUint32()
{
    expect(message_, SD_BUS_TYPE_UINT32);
    return static_cast<std::uint32_t>(std::get<std::uint64_t>(readBasicIn(SD_BUS_TYPE_UINT32)));
}

int DBusMessageReader::readUnixFd()
{
    expect(message_, SD_BUS_TYPE_UNIX_FD);
    int fd = -1;
    check(sd_bus_message_read_basic(message_, SD_BUS_TYPE_UNIX_FD, &fd), "Reading a D-Bus file descriptor");
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    if (copy < 0)
        throw DBusError(DBusError::failed, std::string("Copying a D-Bus file descriptor: ") + std::strerror(errno));
    return copy;
}

void DBusMessageReader::enter(char type, const char* contents)
{
    check(sd_bus_message_enter_container(message_, type, contents), "Reading a D-Bus container");
}

void DBusMessageReader::exit()
{
    check(sd_bus_message_exit_container(message_), "Reading a D-Bus container");
}

DBusValue DBusMessageReader::readVariant()
{
    const auto next = peek(message_);
    if (!next || next->first != SD_BUS_TYPE_VARIANT)
        throw DBusError(DBusError::invalidArgs, "A D-Bus argument is not a variant");
    const std::string contents(orEmpty(next->second));
    enter(SD_BUS_TYPE_VARIANT, contents.c_str());
    DBusValue value;
    if (contents == "v")
        value = readVariant(); // a variant wrapped in another reads as the inner one
    else if (contents.size() == 1)
        value = readBasicIn(contents[0]);
    else
        skip();
    exit();
    return value;
}

std::vector<std::string> DBusMessageReader::readStringArray()
{
    expect(message_, SD_BUS_TYPE_ARRAY, "s");
    enter(SD_BUS_TYPE_ARRAY, "s");
    std::vector<std::string> values;
    while (!atEnd())
        values.push_back(readString());
    exit();
    return values;
}

std::map<std::string, std::string> DBusMessageReader::readStringMap()
{
    expect(message_, SD_BUS_TYPE_ARRAY, "{ss}");
    enter(SD_BUS_TYPE_ARRAY, "{ss}");
    std::map<std::string, std::string> values;
    while (!atEnd()) {
        enter(SD_BUS_TYPE_DICT_ENTRY, "ss");
        std::string key = readString();
        values.insert_or_assign(std::move(key), readString());
        exit();
    }
    exit();
    return values;
}

std::map<std::string, DBusValue> DBusMessageReader::readVariantMap()
{
    expect(message_, SD_BUS_TYPE_ARRAY, "{sv}");
    enter(SD_BUS_TYPE_ARRAY, "{sv}");
    std::map<std::string, DBusValue> values;
    while (!atEnd()) {
        enter(SD_BUS_TYPE_DICT_ENTRY, "sv");
        std::string key = readString();
        values.insert_or_assign(std::move(key), readVariant());
        exit();
    }
    exit();
    return values;
}

void DBusMessageReader::skip()
{
    const auto next = peek(message_);
    if (!next)
        throw DBusError(DBusError::invalidArgs, "A D-Bus message has fewer arguments than expected");
    std::string signature;
    switch (next->first) {
    case SD_BUS_TYPE_ARRAY:
        signature = "a" + std::string(orEmpty(next->second));
        break;
    case SD_BUS_TYPE_STRUCT:
        signature = "(" + std::string(orEmpty(next->second)) + ")";
        break;
    case SD_BUS_TYPE_DICT_ENTRY:
        signature = "{" + std::string(orEmpty(next->second)) + "}";
        break;
    default:
        signature = std::string(1, next->first);
        break;
    }
    check(sd_bus_message_skip(message_, signature.c_str()), "Skipping a D-Bus argument");
}

bool DBusMessageReader::atEnd()
{
    return !peek(message_);
}

void DBusMessageWriter::appendString(std::string_view value)
{
    const std::string text = terminated(value);
    check(sd_bus_message_append_basic(message_, SD_BUS_TYPE_STRING, text.c_str()), "Writing a D-Bus text");
}

void DBusMessageWriter::appendObjectPath(std::string_view value)
{
    const std::string text = terminated(value);
    check(sd_bus_message_append_basic(message_, SD_BUS_TYPE_OBJECT_PATH, text.c_str()), "Writing a D-Bus object path");
}

void DBusMessageWriter::appendBool(bool value)
{
    const int flag = value ? 1 : 0;
    check(sd_bus_message_append_basic(message_, SD_BUS_TYPE_BOOLEAN, &flag), "Writing a D-Bus boolean");
}

void DBusMessageWriter::appendUint32(std::uint32_t value)
{
    check(sd_bus_message_append_basic(message_, SD_BUS_TYPE_UINT32, &value), "Writing a D-Bus integer");
}

void DBusMessageWriter::appendStringMap(const std::map<std::string, std::string>& values)
{
    check(sd_bus_message_open_container(message_, SD_BUS_TYPE_ARRAY, "{ss}"), "Writing a D-Bus dictionary");
    for (const auto& [key, value] : values) {
        check(sd_bus_message_open_container(message_, SD_BUS_TYPE_DICT_ENTRY, "ss"), "Writing a D-Bus dictionary");
        appendString(key);
        appendString(value);
        check(sd_bus_message_close_container(message_), "Writing a D-Bus dictionary");
    }
    check(sd_bus_message_close_container(message_), "Writing a D-Bus dictionary");
}

void DBusMessageUnref::operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }

} // namespace quorvel

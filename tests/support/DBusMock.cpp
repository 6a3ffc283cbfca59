#include "tests/support/DBusMock.hpp"

#include "tests/support/WaitUntil.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace quorvel::test {

DBusMock::DBusMock(std::string busAddress, std::vector<std::string> arguments, const std::string& name)
    : address_(std::move(busAddress))
{
    arguments.insert(arguments.begin(), { "/usr/bin/python3", "-m", "dbusmock", "--session" });
    process_ = std::make_unique<Subprocess>(
        Subprocess::Options { std::move(arguments), { { "DBUS_SESSION_BUS_ADDRESS", address_ } } });
    const bool owned = waitUntil(
        [&] {
            Subprocess check({ { "/usr/bin/dbus-send", "--bus=" + address_, "--print-reply", "--dest=org.freedesktop.DBus",
                                   "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:" + name },
                {}, false, true });
            const std::string reply = check.readToEnd();
            return check.wait() == 0 && reply.find("boolean true") != std::string::npos;
        },
        std::chrono::seconds(30));
    if (!owned)
        throw std::runtime_error("python-dbusmock did not take the name " + name);
}

std::string DBusMock::send(const std::vector<std::string>& arguments) const
{
    std::vector<std::string> command { "/usr/bin/dbus-send", "--bus=" + address_, "--print-reply" };
    command.insert(command.end(), arguments.begin(), arguments.end());
    Subprocess process({ command, {}, false, true });
    std::string output = process.readToEnd();
    EXPECT_EQ(process.wait(), 0) << "dbus-send failed: " << output;
    return output;
}

void DBusMock::addMethod(const std::string& destination, const std::string& path, const std::string& interface,
    const std::string& name, const std::string& inSignature, const std::string& outSignature, const std::string& code) const
{
    send({ "--dest=" + destination, path, "org.freedesktop.DBus.Mock.AddMethod", "string:" + interface,
        "string:" + name, "string:" + inSignature, "string:" + outSignature, "string:" + code });
}

} // namespace quorvel::test

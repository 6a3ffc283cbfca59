#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/support/Subprocess.hpp"

namespace quorvel::test {

// A system service stood in for by python-dbusmock on a bus of the test's own (see PrivateBus),
// driven with dbus-send. Ends with the object.
class DBusMock {
public:
    // `arguments` as for "python3 -m dbusmock" ({"--template", "logind"}, or a name, path and
    // interface); returns once `name` is owned on the bus.
    DBusMock(std::string busAddress, std::vector<std::string> arguments, const std::string& name);

    // Runs dbus-send with --print-reply on the bus and gives its output; a failure fails the test.
    std::string send(const std::vector<std::string>& arguments) const;
    // Adds a method to an object of the mock (org.freedesktop.DBus.Mock.AddMethod).
    void addMethod(const std::string& destination, const std::string& path, const std::string& interface,
        const std::string& name, const std::string& inSignature, const std::string& outSignature,
        const std::string& code) const;

private:
    std::string address_;
    std::unique_ptr<Subprocess> process_;
};

} // namespace quorvel::test

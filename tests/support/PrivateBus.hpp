#pragma once

#include <memory>
#include <string>

#include "tests/support/Subprocess.hpp"

namespace quorvel::test {

// A message bus of the test's own (dbus-daemon with the session configuration), for services that
// a test stands in for, such as logind. It ends with the object.
class PrivateBus {
public:
    PrivateBus();

    const std::string& address() const { return address_; }

private:
    std::unique_ptr<Subprocess> daemon_;
    std::string address_;
};

} // namespace quorvel::test

#pragma once

#include <memory>
#include <string>

#include "tests/support/Subprocess.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace quorvel::test {

// A message bus of the test's own (dbus-daemon with the session configuration), for services that
// a test stands in for, such as logind. It ends with the object. The services it starts get a
// runtime folder of their own, so that sockets named after the display (the accessibility bus's)
// never take the place of those of the session the tests share, and a settings folder of their
// own: the accessibility bus keeps its switch in the user's settings database (dconf), which
// would otherwise be the one every test on the machine shares. They see no X display: the
// accessibility bus launcher would name its bus on the display's root window, where the clients
// of the tests that share that display look first.
class PrivateBus {
public:
    PrivateBus();

    const std::string& address() const { return address_; }

private:
    std::string configFolder() const;

    TemporaryDirectory runtime_;
    std::unique_ptr<Subprocess> daemon_;
    std::string address_;
};

} // namespace quorvel::test

#pragma once

#include <optional>
#include <string>

#include "tests/support/DBusMock.hpp"

namespace quorvel::test {

// logind, with a session "c1" of this user, and a screensaver stood in for by python-dbusmock on
// a bus of the test's own (see PrivateBus). Each trigger returns once the service has sent its
// signal; ends with the object.
class AwayServicesMock {
public:
    static constexpr const char* session = "c1";

    explicit AwayServicesMock(const std::string& busAddress);

    // A method of the session that announces its lock state: "Lock", "Unlock" or
    // "SetLockedHint" with its argument.
    void lockSession(const std::string& member, std::optional<bool> argument = std::nullopt) const;
    // PrepareForSleep with `sleeping`.
    void sleep(bool sleeping) const;
    // ActiveChanged with `active`.
    void screenSaverActive(bool active) const;
    // logind's ListInhibitors reply, as dbus-send prints it.
    std::string inhibitors() const;

private:
    DBusMock logind_;
    DBusMock screenSaver_;
};

} // namespace quorvel::test

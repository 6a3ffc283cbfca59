#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/Subprocess.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace quorvel::test {

// A Secret Service of the test's own: a private message bus that starts no service on demand,
// and, unless asked for none, gnome-keyring-daemon on it with a private home and an unlocked
// login keyring. Making one points this process's session bus (DBUS_SESSION_BUS_ADDRESS) at the
// private bus, so make it before anything in the process has connected to a session bus: once
// per test process. libsecret keeps its first connection for the rest of the process, so either
// each test that makes one runs in a process of its own (see cmake/QuorvelTestSuites.cmake), or
// the tests of a program share the process's one keyring (shared()), each under item names of its
// own.
class SecretServiceSession {
public:
    enum class Keyring { running, absent };

    explicit SecretServiceSession(Keyring keyring = Keyring::running);
    // gnome-keyring-daemon alone, with its private home and unlocked login keyring, on a session
    // bus the caller runs (a desktop test's, which its programs share); this process's session bus
    // stays as it was.
    explicit SecretServiceSession(std::string busAddress);
    // The process's keyring, made on first use and ended with the process.
    static SecretServiceSession& shared();
    ~SecretServiceSession();
    SecretServiceSession(const SecretServiceSession&) = delete;
    SecretServiceSession& operator=(const SecretServiceSession&) = delete;

    const std::string& busAddress() const { return busAddress_; }

    struct Result {
        int status;
        std::string output;
    };
    // Runs secret-tool, another client of the keyring, with these arguments and, when given,
    // this text on its standard input.
    Result secretTool(
        const std::vector<std::string>& arguments, const std::optional<std::string>& input = std::nullopt);

private:
    void startKeyring();

    TemporaryDirectory home_;
    std::unique_ptr<Subprocess> bus_;
    std::unique_ptr<Subprocess> keyring_;
    std::string busAddress_;
};

} // namespace quorvel::test

#include "tests/support/SecretServiceSession.hpp"

#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <stdexcept>

#include "tests/support/WaitUntil.hpp"

namespace quorvel::test {
namespace {

// A session bus without service folders: nothing is activated, so a missing keyring stays missing.
constexpr const char* busConfiguration
    = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

} // namespace

SecretServiceSession::SecretServiceSession(Keyring keyring)
{
    const auto configuration = home_ / "bus.conf";
    std::ofstream(configuration) << busConfiguration;
    bus_ = std::make_unique<Subprocess>(
        Subprocess::Options { { "/usr/bin/dbus-daemon", "--config-file=" + configuration.string(), "--nofork",
                                  "--nosyslog", "--print-address" },
            {}, false, true });
    const auto address = bus_->readLine();
    if (!address || address->empty())
        throw std::runtime_error("dbus-daemon did not give its address");
    busAddress_ = *address;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", busAddress_.c_str(), 1);
    if (keyring == Keyring::running)
        startKeyring();
}

SecretServiceSession::SecretServiceSession(std::string busAddress)
    : busAddress_(std::move(busAddress))
{
    startKeyring();
}

void SecretServiceSession::startKeyring()
{
    const auto runtime = home_ / "runtime";
    std::filesystem::create_directories(runtime);
    ::chmod(runtime.c_str(), 0700);
    // A non-empty password: an empty one makes the daemon ask a prompter, which needs a display.
    keyring_ = std::make_unique<Subprocess>(
        Subprocess::Options { { "/usr/bin/gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets" },
            {
                { "DBUS_SESSION_BUS_ADDRESS", busAddress_ },
                { "HOME", home_.path().string() },
                { "XDG_DATA_HOME", (home_ / "data").string() },
                { "XDG_CONFIG_HOME", (home_ / "config").string() },
                { "XDG_RUNTIME_DIR", runtime.string() },
            },
            true, false });
    keyring_->writeAndClose("test");
    // Asked of the bus, not of the service: a bus that starts services on demand would start
    // another keyring for a call to the service, without the unlocked login keyring.
    const bool ready = waitUntil(
        [&] {
            Subprocess ask({ { "/usr/bin/dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                                 "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:org.freedesktop.secrets" },
                { { "DBUS_SESSION_BUS_ADDRESS", busAddress_ } }, false, true });
            const std::string reply = ask.readToEnd(std::chrono::seconds(20));
            ask.wait(std::chrono::seconds(20));
            return reply.find("boolean true") != std::string::npos;
        },
        std::chrono::seconds(20));
    if (!ready)
        throw std::runtime_error("gnome-keyring-daemon did not come up on the private bus");
}

SecretServiceSession& SecretServiceSession::shared()
{
    static SecretServiceSession session;
    return session;
}

SecretServiceSession::~SecretServiceSession()
{
    keyring_.reset();
    bus_.reset();
}

SecretServiceSession::Result SecretServiceSession::secretTool(
    const std::vector<std::string>& arguments, const std::optional<std::string>& input)
{
    std::vector<std::string> command { "/usr/bin/secret-tool" };
    command.insert(command.end(), arguments.begin(), arguments.end());
    Subprocess tool(Subprocess::Options { command, { { "DBUS_SESSION_BUS_ADDRESS", busAddress_ } }, true, true });
    tool.writeAndClose(input.value_or(""));
    auto output = tool.readToEnd();
    const auto status = tool.wait(std::chrono::seconds(20));
    if (!status)
        throw std::runtime_error("secret-tool did not end in time");
    return { *status, std::move(output) };
}

} // namespace quorvel::test

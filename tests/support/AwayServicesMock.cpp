#include "tests/support/AwayServicesMock.hpp"

#include <unistd.h>

namespace quorvel::test {

namespace {

std::string booleanArgument(bool value)
{
    return value ? "boolean:true" : "boolean:false";
}

} // namespace

AwayServicesMock::AwayServicesMock(const std::string& busAddress)
    : logind_(busAddress, { "--template", "logind" }, "org.freedesktop.login1")
    , screenSaver_(busAddress, { "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver" },
          "org.freedesktop.ScreenSaver")
{
    logind_.send({ "--dest=org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.DBus.Mock.AddSession",
        std::string("string:") + session, "string:seat0", "uint32:" + std::to_string(::geteuid()), "string:tester",
        "boolean:true" });
    logind_.addMethod("org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "Sleep",
        "b", "", R"(self.EmitSignal("org.freedesktop.login1.Manager", "PrepareForSleep", "b", [args[0]]))");
    screenSaver_.addMethod("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver",
        "SetActive", "b", "", R"(self.EmitSignal("org.freedesktop.ScreenSaver", "ActiveChanged", "b", [args[0]]))");
}

void AwayServicesMock::lockSession(const std::string& member, std::optional<bool> argument) const
{
    std::vector<std::string> arguments { "--dest=org.freedesktop.login1",
        std::string("/org/freedesktop/login1/session/") + session, "org.freedesktop.login1.Session." + member };
    if (argument)
        arguments.push_back(booleanArgument(*argument));
    logind_.send(arguments);
}

void AwayServicesMock::sleep(bool sleeping) const
{
    logind_.send({ "--dest=org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager.Sleep",
        booleanArgument(sleeping) });
}

void AwayServicesMock::screenSaverActive(bool active) const
{
    screenSaver_.send({ "--dest=org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
        "org.freedesktop.ScreenSaver.SetActive", booleanArgument(active) });
}

std::string AwayServicesMock::inhibitors() const
{
    return logind_.send(
        { "--dest=org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager.ListInhibitors" });
}

} // namespace quorvel::test

#include "tests/support/PrivateBus.hpp"

#include <filesystem>
#include <stdexcept>

namespace quorvel::test {

PrivateBus::PrivateBus()
    : daemon_(std::make_unique<Subprocess>(Subprocess::Options {
        { "/usr/bin/dbus-daemon", "--session", "--nofork", "--nosyslog", "--print-address" },
        { { "XDG_RUNTIME_DIR", runtime_.path().string() }, { "XDG_CONFIG_HOME", configFolder() }, { "DISPLAY", std::nullopt } },
        false, true }))
{
    auto address = daemon_->readLine();
    if (!address || address->empty())
        throw std::runtime_error("dbus-daemon did not give its address");
    address_ = *address;
}

std::string PrivateBus::configFolder() const
{
    const auto folder = runtime_.path() / "config";
    std::filesystem::create_directories(folder);
    return folder.string();
}

} // namespace quorvel::test

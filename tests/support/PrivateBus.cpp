#include "tests/support/PrivateBus.hpp"

#include <stdexcept>

namespace quorvel::test {

PrivateBus::PrivateBus()
    : daemon_(std::make_unique<Subprocess>(Subprocess::Options {
        { "/usr/bin/dbus-daemon", "--session", "--nofork", "--nosyslog", "--print-address" },
        { { "XDG_RUNTIME_DIR", runtime_.path().string() } }, false, true }))
{
    auto address = daemon_->readLine();
    if (!address || address->empty())
        throw std::runtime_error("dbus-daemon did not give its address");
    address_ = *address;
}

} // namespace quorvel::test

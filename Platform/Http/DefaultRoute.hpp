#pragma once

#include <filesystem>

namespace quorvel {

// Whether this computer has a way out to other networks: a default route (IPv4 or IPv6) that is
// up, on any interface but loopback, as the kernel's routing tables say. Without one, a failed
// connection means the machine is offline, not that the peer is gone.
namespace DefaultRoute {

// From /proc/net/route and /proc/net/ipv6_route.
bool exists();
// From routing tables in the kernel's text form; a file that cannot be read holds no route.
bool existsIn(const std::filesystem::path& ipv4Routes, const std::filesystem::path& ipv6Routes);

} // namespace DefaultRoute

} // namespace quorvel

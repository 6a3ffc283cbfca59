#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sockaddr;

namespace quorvel {

// What a numeric IP address reaches, and the addresses a host name resolves to.
namespace NetworkAddress {

enum class Reach {
    global, // anywhere on the internet
    // this computer or a network nearby: loopback (127/8, ::1), private (10/8, 172.16/12,
    // 192.168/16), link-local (169.254/16, fe80::/10), shared (100.64/10), unique local (fc00::/7)
    local,
    // never a peer: unspecified (0/8, ::), multicast (224/4, ff00::/8), the limited broadcast
    // address, and any text that is not an address
    none,
};

// IPv4-mapped IPv6 addresses ("::ffff:127.0.0.1") reach what their IPv4 address reaches.
Reach reach(std::string_view address);

// The numeric text of an IPv4 or IPv6 socket address ("192.0.2.1", "2001:db8::1"); none for
// other families.
std::optional<std::string> text(const sockaddr* address);

// The numeric addresses of `name` (a lookup name, see HostName::lookupName) from the system's
// resolver, each once, in its order; empty when it has none or cannot be resolved. Blocks while
// the resolver works.
std::vector<std::string> resolve(const std::string& name);

} // namespace NetworkAddress

} // namespace quorvel

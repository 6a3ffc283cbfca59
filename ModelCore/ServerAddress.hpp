#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "Foundation/Url.hpp"
#include "ModelCore/LocalizedText.hpp"

// The address of an OpenAI-compatible server as the user types it: the check before a
// connection is saved, which hosts count as local, and the texts the settings show for it.
namespace quorvel::ServerAddress {

enum class Problem {
    invalid, // no usable http or https address, or one that carries a user name or password
    insecureRemote, // plain http to a host outside this computer and the local network
    insecureKey, // an API key would travel over plain http beyond this computer
};

LocalizedText message(Problem problem);

// Trims the text and its trailing slashes, then accepts https to any host that maps to a lookup
// name and plain http to a local host. Path, port and query stay as typed.
std::variant<Url, Problem> validate(std::string_view text);

// Both tests look at the host's lookup name (see HostName::lookupName), the name a connection
// resolves; a host that does not map is neither.
//
// This computer or the local network: the loopback name and names under it, ".local" names,
// IPv4 10/8, 127/8, 169.254/16, 172.16/12 and 192.168/16 written as four plain decimal numbers,
// and the IPv6 loopback, link-local and unique local addresses.
bool isLocal(std::string_view host);
// This computer only: the loopback name and names under it, IPv4 127/8, IPv6 ::1.
bool isLoopback(std::string_view host);
// Whether an API key may be sent to the address: over https, or over plain http to this computer.
bool allowsKey(const Url& url);

// The name a compatible connection gets when the user leaves it empty: host and port.
std::string defaultName(const Url& url);
// The address under a compatible connection's name: without scheme, trailing slashes and a final "/v1".
std::string displayText(const Url& url);

} // namespace quorvel::ServerAddress

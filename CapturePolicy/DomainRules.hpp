#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

class Url;

// Every rule about host names: normalising a host or a domain the user typed, taking the host
// out of a page address, matching a host against blocked domains, telling web sites from local
// names and addresses, and finding a host's registrable domain (its site). Pure functions; any
// thread may call them.
//
// A normalised host is lower-case, has no trailing ".", and holds only host characters: Unicode
// letters, marks and digits of every script, "-", "." and "_".
namespace DomainRules {

bool isHostCharacter(char32_t codePoint);

// Lower-cased, trailing dots removed; nothing else changes ("Ex ample.COM.." gives
// "ex ample.com").
std::string lowercasedHost(std::string_view host);
// The host lower-cased without trailing dots, when it holds only host characters and parses
// as the host of an address; nothing otherwise (also for the empty text).
std::optional<std::string> normalizedHost(std::string_view host);
// The domain to block for what the user typed: a host, "*." + a host, or an address of any
// scheme. Ports, user names, paths, queries and fragments fall away; a leading "www." stays.
// Nothing for white space inside, a name without ".", a leading "." or "..".
std::optional<std::string> normalizedDomain(std::string_view input);
// Addresses are read in the lenient URL syntax, as browsers show them.
//
// The lower-cased host of an http or https address read from a browser window.
std::optional<std::string> host(std::string_view urlText);
// The normalised host of an https address (an icon or a redirect target); http gives nothing.
std::optional<std::string> host(const Url& url);

// The host is the domain, or lies under it ("mail.example.com" under "example.com"); the
// texts are compared as given.
bool matches(std::string_view host, std::string_view domain);
// The host, lower-cased or normalised, matches one of the domains, or its lookup name (see
// HostName::lookupName) matches a domain's.
bool isCovered(std::string_view host, const std::vector<std::string>& domains);
// An address literal or a single label: a name that is not split into a site.
bool isAddressLike(std::string_view host);
// The registrable domain: the last two labels, or three under a two-letter top-level label
// whose second-level label is a common one ("example.co.uk"); the host itself for addresses
// and names of fewer than three labels.
std::string siteDomain(std::string_view host);
// A web site that can be visited and has an icon: a host whose lookup name (see
// HostName::lookupName) is not an address, has no numeric top label and is not a local name
// ("localhost", "local", "lan", "internal", "home.arpa", "test"). A host that does not map is none.
bool isSiteHost(std::string_view host);

} // namespace DomainRules

} // namespace quorvel

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// A URL or relative reference split into its parts after the generic syntax of RFC 3986. This
// is the system's one URL parser: every module that takes a host, a scheme or a path out of an
// address uses it, so that all of them agree on what an address means.
//
// What it accepts:
// - scheme: a letter, then letters, digits, "+", "-" and "."; kept as written.
// - authority (after "//"): an optional user information before the last "@", a host and an
//   optional port of decimal digits (at most 65535). The host is a registered name of
//   unreserved characters, sub-delimiters and %-escapes, an IPv4 address, or an IP literal in
//   brackets (IPv6 with an optional "%25" zone, or "v" + hexadecimal + "." + text). Characters
//   beyond ASCII (valid UTF-8) are allowed in a registered name as they stand: an
//   internationalized name keeps its Unicode form and is never converted to Punycode. A trailing
//   "." stays part of the host.
// - path, query and fragment: taken as they stand, also with characters that RFC 3986 would
//   want escaped (a space, "|", "[" in a query, a "%" without two hexadecimal digits), the way
//   browsers show addresses.
// Anywhere, an ASCII control character or ill-formed UTF-8 refuses the text.
class Url {
public:
    static std::optional<Url> parse(std::string_view text);

    const std::string& text() const { return text_; }

    // As written, with its case; nothing for a relative reference.
    const std::optional<std::string>& scheme() const { return scheme_; }
    // Whether "//" and an authority follow the scheme (the authority may be empty: "file:///a").
    bool hasAuthority() const { return hasAuthority_; }
    // The host as written, escapes kept, an IP literal with its brackets; nothing without an
    // authority.
    const std::optional<std::string>& percentEncodedHost() const { return encodedHost_; }
    // The host with its %-escapes decoded and an IP literal without its brackets ("::1"); may be
    // empty ("file:///a"). Nothing without an authority, or when the decoded bytes are not UTF-8.
    std::optional<std::string> host() const;
    const std::optional<std::string>& userInfo() const { return userInfo_; }
    std::optional<int> port() const { return port_; }
    // As written, escapes kept.
    const std::string& path() const { return path_; }
    const std::optional<std::string>& query() const { return query_; }
    const std::optional<std::string>& fragment() const { return fragment_; }

    bool operator==(const Url& other) const { return text_ == other.text_; }

private:
    Url() = default;

    std::string text_;
    std::optional<std::string> scheme_;
    bool hasAuthority_ = false;
    std::optional<std::string> userInfo_;
    std::optional<std::string> encodedHost_;
    std::optional<int> port_;
    std::string path_;
    std::optional<std::string> query_;
    std::optional<std::string> fragment_;
};

// The text with every "%" followed by two hexadecimal digits replaced by the byte they name.
// Nothing when a "%" is not followed by two hexadecimal digits or the result is not UTF-8.
std::optional<std::string> removingPercentEncoding(std::string_view text);

} // namespace quorvel

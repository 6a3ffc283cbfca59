#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// An absolute URL in the generic syntax: scheme ":" ["//" authority] path ["?" query] ["#" fragment].
// The text is kept exactly as given. This is the system's one URL parser.
class Url {
public:
    enum class Syntax {
        // Only the characters the syntax allows, well-formed percent escapes, an IPv6 literal in
        // brackets, a decimal port up to 65535: for addresses the user or the system configures.
        strict,
        // Addresses as browsers show them: characters beyond ASCII (well-formed UTF-8) stand as
        // they are in every part, so an internationalized host keeps its Unicode form (it is never
        // turned into Punycode); a path, query or fragment may also hold characters the syntax
        // would want escaped (a space, "|", "[", "^", a "%" without two hexadecimal digits).
        // The scheme, the port and the ASCII characters of the host are held to the strict rules,
        // and a control character refuses the text anywhere.
        lenient,
    };

    static std::optional<Url> parse(std::string_view text, Syntax syntax = Syntax::strict);

    // The URL a reference found in a document loaded from this URL stands for: an absolute URL,
    // a network-path ("//host/x"), absolute-path ("/x"), relative-path ("x/y", "../y"), query or
    // fragment reference, resolved as RFC 3986 section 5 says (strictly: a reference with a scheme
    // is taken as it stands, dot segments removed). None when the reference has a malformed
    // scheme, its first path segment holds a colon, or the result does not parse in `syntax`.
    std::optional<Url> resolving(std::string_view reference, Syntax syntax = Syntax::strict) const;

    // The path with its "." and ".." segments applied (RFC 3986 section 5.2.4): "/a/b/../c/./d"
    // is "/a/c/d", and ".." never climbs above the root.
    static std::string removingDotSegments(std::string_view path);

    // Every well-formed escape ("%" and two hexadecimal digits) replaced by its byte; anything
    // else, a stray "%" included, kept as it stands.
    static std::string percentDecoded(std::string_view text);

    const std::string& text() const { return text_; }
    const std::string& scheme() const { return scheme_; } // as written
    // The part before "@" in the authority, when there is an "@" (possibly empty).
    const std::optional<std::string>& userInfo() const { return userInfo_; }
    // As written: percent escapes kept, an IP literal with its brackets. None without an authority.
    const std::optional<std::string>& host() const { return host_; }
    // The host with its percent escapes decoded; none when the decoded bytes are not UTF-8.
    std::optional<std::string> decodedHost() const;
    std::optional<std::uint16_t> port() const { return port_; }
    const std::string& path() const { return path_; }
    const std::optional<std::string>& query() const { return query_; }
    const std::optional<std::string>& fragment() const { return fragment_; }

    bool operator==(const Url& other) const { return text_ == other.text_; }

private:
    Url() = default;

    std::string text_;
    std::string scheme_;
    std::optional<std::string> userInfo_;
    std::optional<std::string> host_;
    std::optional<std::uint16_t> port_;
    std::string path_;
    std::optional<std::string> query_;
    std::optional<std::string> fragment_;
};

} // namespace quorvel

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// An absolute URL in the generic syntax: scheme ":" ["//" authority] path ["?" query] ["#" fragment].
// Parsing is strict: only the characters the syntax allows, well-formed percent escapes, an
// IPv6 literal in brackets, a decimal port up to 65535. The text is kept exactly as given.
class Url {
public:
    static std::optional<Url> parse(std::string_view text);

    const std::string& text() const { return text_; }
    const std::string& scheme() const { return scheme_; } // as written
    // The part before "@" in the authority, when there is an "@" (possibly empty).
    const std::optional<std::string>& userInfo() const { return userInfo_; }
    // As written: percent escapes kept, an IP literal with its brackets. None without an authority.
    const std::optional<std::string>& host() const { return host_; }
    // The host with its percent escapes decoded.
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

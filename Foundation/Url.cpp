#include "Foundation/Url.hpp"

#include "Foundation/Utf8.hpp"

#include <algorithm>

namespace quorvel {
namespace {

bool isAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isAsciiControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }
bool isUnreserved(char c) { return isAsciiAlpha(c) || isAsciiDigit(c) || c == '-' || c == '.' || c == '_' || c == '~'; }
bool isSubDelimiter(char c) { return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos; }
bool isBeyondAscii(char c) { return static_cast<unsigned char>(c) >= 0x80; }

int hexValue(char c)
{
    if (isAsciiDigit(c))
        return c - '0';
    return (c | 0x20) - 'a' + 10;
}

bool isEscapeAt(std::string_view text, std::size_t index)
{
    return index + 2 < text.size() && text[index] == '%' && isHexDigit(text[index + 1])
        && isHexDigit(text[index + 2]);
}

bool isScheme(std::string_view text)
{
    return !text.empty() && isAsciiAlpha(text.front()) && std::all_of(text.begin(), text.end(), [](char c) {
        return isAsciiAlpha(c) || isAsciiDigit(c) || c == '+' || c == '-' || c == '.';
    });
}

// Unreserved characters, sub-delimiters, %-escapes and, as they stand, characters beyond ASCII.
bool isRegisteredName(std::string_view text)
{
    for (std::size_t index = 0; index < text.size(); ++index) {
        const char c = text[index];
        if (c == '%') {
            if (!isEscapeAt(text, index))
                return false;
            index += 2;
        } else if (!isUnreserved(c) && !isSubDelimiter(c) && !isBeyondAscii(c)) {
            return false;
        }
    }
    return true;
}

bool isIPv4Address(std::string_view text)
{
    int parts = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = text.find('.', start);
        const std::string_view part = text.substr(start, dot == std::string_view::npos ? dot : dot - start);
        const bool isOctet = !part.empty() && part.size() <= 3 && std::all_of(part.begin(), part.end(), isAsciiDigit)
            && (part.size() == 1 || part.front() != '0') && std::stoi(std::string(part)) <= 255;
        if (!isOctet)
            return false;
        ++parts;
        if (dot == std::string_view::npos)
            return parts == 4;
        start = dot + 1;
    }
}

// Counts the 16-bit groups of one side of "::", an IPv4 tail counting as two. False when a group
// is malformed.
bool countIPv6Groups(std::string_view side, bool mayEndInIPv4, int& groups)
{
    if (side.empty())
        return true;
    std::size_t start = 0;
    while (true) {
        const std::size_t colon = side.find(':', start);
        const std::string_view group = side.substr(start, colon == std::string_view::npos ? colon : colon - start);
        if (colon == std::string_view::npos && mayEndInIPv4 && group.find('.') != std::string_view::npos) {
            groups += 2;
            return isIPv4Address(group);
        }
        if (group.empty() || group.size() > 4 || !std::all_of(group.begin(), group.end(), isHexDigit))
            return false;
        ++groups;
        if (colon == std::string_view::npos)
            return true;
        start = colon + 1;
    }
}

bool isIPv6Address(std::string_view text)
{
    const std::size_t gap = text.find("::");
    if (gap == std::string_view::npos) {
        int groups = 0;
        return countIPv6Groups(text, true, groups) && groups == 8;
    }
    if (text.find("::", gap + 1) != std::string_view::npos)
        return false;
    int groups = 0;
    return countIPv6Groups(text.substr(0, gap), false, groups) && countIPv6Groups(text.substr(gap + 2), true, groups)
        && groups <= 7;
}

// The inside of "[...]": an IPv6 address with an optional zone ("%25" and the zone's name), or a
// future form "v" + hexadecimal digits + "." + text.
bool isIPLiteral(std::string_view text)
{
    if (!text.empty() && (text.front() == 'v' || text.front() == 'V')) {
        const std::size_t dot = text.find('.');
        if (dot == std::string_view::npos || dot == 1 || dot + 1 == text.size())
            return false;
        return std::all_of(text.begin() + 1, text.begin() + static_cast<std::ptrdiff_t>(dot), isHexDigit)
            && std::all_of(text.begin() + static_cast<std::ptrdiff_t>(dot) + 1, text.end(),
                [](char c) { return isUnreserved(c) || isSubDelimiter(c) || c == ':'; });
    }
    const std::size_t zone = text.find("%25");
    if (zone == std::string_view::npos)
        return isIPv6Address(text);
    const std::string_view zoneName = text.substr(zone + 3);
    if (zoneName.empty())
        return false;
    for (std::size_t index = 0; index < zoneName.size(); ++index) {
        if (zoneName[index] == '%') {
            if (!isEscapeAt(zoneName, index))
                return false;
            index += 2;
        } else if (!isUnreserved(zoneName[index])) {
            return false;
        }
    }
    return isIPv6Address(text.substr(0, zone));
}

std::optional<int> parsePort(std::string_view text)
{
    if (!std::all_of(text.begin(), text.end(), isAsciiDigit))
        return std::nullopt;
    int value = 0;
    for (const char c : text) {
        value = value * 10 + (c - '0');
        if (value > 65535)
            return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<std::string> removingPercentEncoding(std::string_view text)
{
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (text[index] != '%') {
            decoded += text[index];
            continue;
        }
        if (!isEscapeAt(text, index))
            return std::nullopt;
        decoded += static_cast<char>(hexValue(text[index + 1]) * 16 + hexValue(text[index + 2]));
        index += 2;
    }
    if (!isValidUtf8(decoded))
        return std::nullopt;
    return decoded;
}

std::optional<Url> Url::parse(std::string_view text)
{
    if (std::any_of(text.begin(), text.end(), isAsciiControl) || !isValidUtf8(text))
        return std::nullopt;

    Url url;
    url.text_ = std::string(text);
    std::string_view rest = text;

    // A ":" before any "/", "?" or "#" ends a scheme; a relative reference cannot have one there.
    const std::size_t colon = rest.find(':');
    if (colon != std::string_view::npos && colon < rest.find_first_of("/?#")) {
        const std::string_view scheme = rest.substr(0, colon);
        if (!isScheme(scheme))
            return std::nullopt;
        url.scheme_ = std::string(scheme);
        rest.remove_prefix(colon + 1);
    }

    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const std::size_t authorityEnd = std::min(rest.find_first_of("/?#"), rest.size());
        std::string_view authority = rest.substr(0, authorityEnd);
        rest.remove_prefix(authorityEnd);
        url.hasAuthority_ = true;

        if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
            url.userInfo_ = std::string(authority.substr(0, at));
            authority.remove_prefix(at + 1);
        }
        std::string_view host = authority;
        std::optional<std::string_view> port;
        if (authority.starts_with('[')) {
            const std::size_t close = authority.find(']');
            if (close == std::string_view::npos || !isIPLiteral(authority.substr(1, close - 1)))
                return std::nullopt;
            host = authority.substr(0, close + 1);
            const std::string_view after = authority.substr(close + 1);
            if (!after.empty()) {
                if (after.front() != ':')
                    return std::nullopt;
                port = after.substr(1);
            }
        } else {
            if (const std::size_t portColon = authority.find(':'); portColon != std::string_view::npos) {
                host = authority.substr(0, portColon);
                port = authority.substr(portColon + 1);
            }
            if (!isRegisteredName(host))
                return std::nullopt;
        }
        if (port) {
            const auto value = parsePort(*port);
            if (!value)
                return std::nullopt;
            if (!port->empty())
                url.port_ = *value;
        }
        url.encodedHost_ = std::string(host);
    }

    const std::size_t fragment = rest.find('#');
    if (fragment != std::string_view::npos) {
        url.fragment_ = std::string(rest.substr(fragment + 1));
        rest = rest.substr(0, fragment);
    }
    const std::size_t query = rest.find('?');
    if (query != std::string_view::npos) {
        url.query_ = std::string(rest.substr(query + 1));
        rest = rest.substr(0, query);
    }
    url.path_ = std::string(rest);
    return url;
}

std::optional<std::string> Url::host() const
{
    if (!encodedHost_)
        return std::nullopt;
    std::string_view host = *encodedHost_;
    if (host.starts_with('[')) {
        host.remove_prefix(1);
        host.remove_suffix(1);
    }
    return removingPercentEncoding(host);
}

} // namespace quorvel

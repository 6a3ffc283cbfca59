#include "Foundation/Url.hpp"

#include "Foundation/Utf8.hpp"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>

namespace quorvel {
namespace {

bool isAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool isHexDigit(char c)
{
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}
bool isUnreserved(char c)
{
    return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}
bool isSubDelimiter(char c)
{
    return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos;
}

// Whether every character is allowed by `allowed` or starts a well-formed percent escape.
template <class Allowed> bool isEncoded(std::string_view text, Allowed allowed)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%') {
            if (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2]))
                return false;
            i += 2;
        } else if (!allowed(text[i])) {
            return false;
        }
    }
    return true;
}

bool isPathCharacter(char c)
{
    return isUnreserved(c) || isSubDelimiter(c) || c == ':' || c == '@' || c == '/';
}
bool isQueryCharacter(char c)
{
    return isPathCharacter(c) || c == '?';
}
bool isUserInfoCharacter(char c)
{
    return isUnreserved(c) || isSubDelimiter(c) || c == ':';
}
bool isHostCharacter(char c)
{
    return isUnreserved(c) || isSubDelimiter(c);
}

bool isBeyondAscii(char c)
{
    return static_cast<unsigned char>(c) >= 0x80;
}
bool isControl(char c)
{
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
}

// What a part may hold: the characters the syntax allows, in the lenient syntax also
// characters beyond ASCII, and for a path, query, fragment or user information anything that
// is not a control character.
struct PartRules {
    bool lenient;

    template <class Allowed> bool escapedPart(std::string_view text, Allowed allowed) const
    {
        if (lenient)
            return true; // the whole text was checked for control characters and UTF-8
        return isEncoded(text, allowed);
    }
    bool host(std::string_view text) const
    {
        return isEncoded(text, [this](char c) { return isHostCharacter(c) || (lenient && isBeyondAscii(c)); });
    }
};

int hexDigitValue(char c)
{
    if (isDigit(c))
        return c - '0';
    return std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
}

std::optional<std::uint16_t> parsePort(std::string_view text, bool& valid)
{
    valid = true;
    if (text.empty())
        return std::nullopt;
    unsigned long value = 0;
    for (const char c : text) {
        if (!isDigit(c) || (value = value * 10 + static_cast<unsigned long>(c - '0')) > 65535) {
            valid = false;
            return std::nullopt;
        }
    }
    return static_cast<std::uint16_t>(value);
}

bool isIPv6Address(std::string_view text)
{
    const std::string address(text);
    in6_addr parsed {};
    return inet_pton(AF_INET6, address.c_str(), &parsed) == 1;
}

bool isScheme(std::string_view text)
{
    return !text.empty() && isAlpha(text[0]) && std::all_of(text.begin(), text.end(), [](char c) {
        return isAlpha(c) || isDigit(c) || c == '+' || c == '-' || c == '.';
    });
}

// The five parts of a URL or a relative reference, split the way RFC 3986 appendix B does,
// without checking their characters.
struct ReferenceParts {
    std::optional<std::string_view> scheme;
    std::optional<std::string_view> authority;
    std::string_view path;
    std::optional<std::string_view> query;
    std::optional<std::string_view> fragment;
};

ReferenceParts splitReference(std::string_view text)
{
    ReferenceParts parts;
    if (const auto end = text.find_first_of(":/?#"); end != std::string_view::npos && end > 0 && text[end] == ':') {
        parts.scheme = text.substr(0, end);
        text.remove_prefix(end + 1);
    }
    if (const auto hash = text.find('#'); hash != std::string_view::npos) {
        parts.fragment = text.substr(hash + 1);
        text = text.substr(0, hash);
    }
    if (const auto question = text.find('?'); question != std::string_view::npos) {
        parts.query = text.substr(question + 1);
        text = text.substr(0, question);
    }
    if (text.starts_with("//")) {
        text.remove_prefix(2);
        const auto slash = text.find('/');
        parts.authority = text.substr(0, slash);
        text = slash == std::string_view::npos ? std::string_view() : text.substr(slash);
    }
    parts.path = text;
    return parts;
}

} // namespace

std::string Url::removingDotSegments(std::string_view path)
{
    std::string output;
    output.reserve(path.size());
    const auto dropLastSegment = [&output] {
        const auto slash = output.rfind('/');
        output.erase(slash == std::string::npos ? 0 : slash);
    };
    while (!path.empty()) {
        if (path.starts_with("../")) {
            path.remove_prefix(3);
        } else if (path.starts_with("./")) {
            path.remove_prefix(2);
        } else if (path.starts_with("/./")) {
            path.remove_prefix(2);
        } else if (path == "/.") {
            path = "/";
        } else if (path.starts_with("/../")) {
            path.remove_prefix(3);
            dropLastSegment();
        } else if (path == "/..") {
            path = "/";
            dropLastSegment();
        } else if (path == "." || path == "..") {
            path = {};
        } else {
            const auto end = path.find('/', 1);
            output += path.substr(0, end);
            path = end == std::string_view::npos ? std::string_view() : path.substr(end);
        }
    }
    return output;
}

std::optional<Url> Url::resolving(std::string_view reference, Syntax syntax) const
{
    const ReferenceParts base = splitReference(text_);
    const ReferenceParts relative = splitReference(reference);

    ReferenceParts target;
    std::string path;
    if (relative.scheme) {
        if (!isScheme(*relative.scheme))
            return std::nullopt;
        target = relative;
        path = removingDotSegments(relative.path);
    } else {
        // "a:b" would be read as a scheme, so a relative path may not hold a colon before its
        // first slash.
        if (!relative.authority && relative.path.substr(0, relative.path.find('/')).find(':') != std::string_view::npos)
            return std::nullopt;
        target.scheme = base.scheme;
        target.fragment = relative.fragment;
        if (relative.authority) {
            target.authority = relative.authority;
            target.query = relative.query;
            path = removingDotSegments(relative.path);
        } else {
            target.authority = base.authority;
            if (relative.path.empty()) {
                path = base.path;
                target.query = relative.query ? relative.query : base.query;
            } else {
                target.query = relative.query;
                if (relative.path.starts_with('/')) {
                    path = removingDotSegments(relative.path);
                } else if (base.authority && base.path.empty()) {
                    path = removingDotSegments("/" + std::string(relative.path));
                } else {
                    const auto slash = base.path.rfind('/');
                    const auto folder = slash == std::string_view::npos ? std::string_view() : base.path.substr(0, slash + 1);
                    path = removingDotSegments(std::string(folder) + std::string(relative.path));
                }
            }
        }
    }

    std::string text = std::string(*target.scheme) + ":";
    if (target.authority) {
        text += "//";
        text += *target.authority;
    } else if (path.starts_with("//")) {
        text += "/."; // keeps an empty first segment from reading as an authority
    }
    text += path;
    if (target.query) {
        text += '?';
        text += *target.query;
    }
    if (target.fragment) {
        text += '#';
        text += *target.fragment;
    }
    return parse(text, syntax);
}

std::optional<Url> Url::parse(std::string_view text, Syntax syntax)
{
    const PartRules rules { syntax == Syntax::lenient };
    if (rules.lenient && (std::any_of(text.begin(), text.end(), isControl) || !isValidUtf8(text)))
        return std::nullopt;

    Url url;
    url.text_ = std::string(text);

    const auto colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || !isAlpha(text[0]))
        return std::nullopt;
    for (const char c : text.substr(0, colon)) {
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.')
            return std::nullopt;
    }
    url.scheme_ = std::string(text.substr(0, colon));
    std::string_view rest = text.substr(colon + 1);

    if (const auto hash = rest.find('#'); hash != std::string_view::npos) {
        const auto fragment = rest.substr(hash + 1);
        if (!rules.escapedPart(fragment, isQueryCharacter))
            return std::nullopt;
        url.fragment_ = std::string(fragment);
        rest = rest.substr(0, hash);
    }
    if (const auto question = rest.find('?'); question != std::string_view::npos) {
        const auto query = rest.substr(question + 1);
        if (!rules.escapedPart(query, isQueryCharacter))
            return std::nullopt;
        url.query_ = std::string(query);
        rest = rest.substr(0, question);
    }

    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const auto slash = rest.find('/');
        std::string_view authority = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);

        // User information cannot hold an "@" of its own, so the last one ends it.
        if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
            const auto userInfo = authority.substr(0, at);
            if (!rules.escapedPart(userInfo, isUserInfoCharacter))
                return std::nullopt;
            url.userInfo_ = std::string(userInfo);
            authority.remove_prefix(at + 1);
        }

        std::string_view host;
        std::string_view portText;
        bool hasPort = false;
        if (authority.starts_with('[')) {
            const auto close = authority.find(']');
            if (close == std::string_view::npos || !isIPv6Address(authority.substr(1, close - 1)))
                return std::nullopt;
            host = authority.substr(0, close + 1);
            const auto after = authority.substr(close + 1);
            if (!after.empty()) {
                if (after[0] != ':')
                    return std::nullopt;
                hasPort = true;
                portText = after.substr(1);
            }
        } else {
            const auto portColon = authority.find(':');
            host = authority.substr(0, portColon);
            if (portColon != std::string_view::npos) {
                hasPort = true;
                portText = authority.substr(portColon + 1);
            }
            if (!rules.host(host))
                return std::nullopt;
        }
        url.host_ = std::string(host);
        if (hasPort) {
            bool valid = true;
            url.port_ = parsePort(portText, valid);
            if (!valid)
                return std::nullopt;
        }
    }

    if (!rules.escapedPart(rest, isPathCharacter))
        return std::nullopt;
    url.path_ = std::string(rest);
    return url;
}

std::string Url::percentDecoded(std::string_view text)
{
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && isHexDigit(text[i + 1]) && isHexDigit(text[i + 2])) {
            decoded += static_cast<char>(hexDigitValue(text[i + 1]) * 16 + hexDigitValue(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

std::optional<std::string> Url::decodedHost() const
{
    if (!host_)
        return std::nullopt;
    std::string decoded = percentDecoded(*host_);
    if (!isValidUtf8(decoded))
        return std::nullopt;
    return decoded;
}

} // namespace quorvel

#include "ModelCore/ServerAddress.hpp"

#include <array>
#include <optional>

#include "Foundation/HostName.hpp"
#include "ModelCore/PlainText.hpp"

namespace quorvel::ServerAddress {
namespace {

constexpr std::string_view loopbackName = "localhost";

std::string_view withoutBrackets(std::string_view host)
{
    while (!host.empty() && (host.front() == '[' || host.front() == ']'))
        host.remove_prefix(1);
    while (!host.empty() && (host.back() == '[' || host.back() == ']'))
        host.remove_suffix(1);
    return host;
}

// The lower-cased lookup name without brackets; none for a host that does not map.
std::optional<std::string> normalized(std::string_view host)
{
    const auto name = HostName::lookupName(withoutBrackets(host));
    if (!name)
        return std::nullopt;
    return PlainText::asciiLowercased(*name);
}

bool isLoopbackName(std::string_view host)
{
    return host == loopbackName
        || (host.ends_with(loopbackName) && host.size() > loopbackName.size()
            && host[host.size() - loopbackName.size() - 1] == '.');
}

// A number from 0 to 255 written in plain decimal. Leading zeros are refused: resolvers read
// them as octal, so "010.0.0.1" would reach a different host than the one checked here.
std::optional<int> octet(std::string_view piece)
{
    if (piece.empty() || piece.size() > 3 || (piece.size() > 1 && piece.front() == '0'))
        return std::nullopt;
    int value = 0;
    for (const char c : piece) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value <= 255 ? std::optional(value) : std::nullopt;
}

// The four numbers of a dotted IPv4 address.
std::optional<std::array<int, 4>> ipv4(std::string_view host)
{
    std::array<int, 4> numbers {};
    std::size_t count = 0;
    while (true) {
        const auto dot = host.find('.');
        const auto number = octet(host.substr(0, dot));
        if (!number || count == numbers.size())
            return std::nullopt;
        numbers[count++] = *number;
        if (dot == std::string_view::npos)
            break;
        host.remove_prefix(dot + 1);
    }
    return count == numbers.size() ? std::optional(numbers) : std::nullopt;
}

std::string lowercasedScheme(const Url& url)
{
    return PlainText::asciiLowercased(url.scheme());
}

} // namespace

LocalizedText message(Problem problem)
{
    switch (problem) {
    case Problem::invalid:
        return LocalizedText::key("serverAddressInvalid");
    case Problem::insecureRemote:
        return LocalizedText::key("serverAddressInsecureRemote");
    case Problem::insecureKey:
        return LocalizedText::key("serverAddressInsecureKey");
    }
    return LocalizedText::key("serverAddressInvalid");
}

std::variant<Url, Problem> validate(std::string_view text)
{
    text = PlainText::trimmed(text);
    while (text.ends_with('/'))
        text.remove_suffix(1);
    const auto url = Url::parse(text);
    if (!url)
        return Problem::invalid;
    const auto scheme = lowercasedScheme(*url);
    if (scheme != "http" && scheme != "https")
        return Problem::invalid;
    // Credentials in the address would end up in settings, labels and on the screen.
    if (url->userInfo())
        return Problem::invalid;
    const auto host = url->decodedHost();
    if (!host || withoutBrackets(*host).empty() || !HostName::lookupName(withoutBrackets(*host)))
        return Problem::invalid;
    if (scheme == "http" && !isLocal(*host))
        return Problem::insecureRemote;
    return *url;
}

bool isLocal(std::string_view text)
{
    const auto name = normalized(text);
    if (!name)
        return false;
    const std::string& host = *name;
    if (isLoopbackName(host) || host.ends_with(".local"))
        return true;
    if (host.find(':') != std::string::npos)
        return host == "::1" || host.starts_with("fe80:") || host.starts_with("fc") || host.starts_with("fd");
    const auto numbers = ipv4(host);
    if (!numbers)
        return false;
    const int a = (*numbers)[0];
    const int b = (*numbers)[1];
    return a == 10 || a == 127 || (a == 169 && b == 254) || (a == 172 && b >= 16 && b <= 31) || (a == 192 && b == 168);
}

bool isLoopback(std::string_view text)
{
    const auto name = normalized(text);
    if (!name)
        return false;
    const std::string& host = *name;
    if (isLoopbackName(host) || host == "::1")
        return true;
    const auto numbers = ipv4(host);
    return numbers && (*numbers)[0] == 127;
}

bool allowsKey(const Url& url)
{
    const auto scheme = lowercasedScheme(url);
    if (scheme == "https")
        return true;
    // A host with escapes ("evil%00.localhost") never passes for this computer.
    const auto& host = url.host();
    return scheme == "http" && host && host->find('%') == std::string::npos && isLoopback(*host);
}

std::string defaultName(const Url& url)
{
    const auto decoded = url.decodedHost();
    if (!decoded)
        return url.text();
    std::string host(withoutBrackets(*decoded));
    if (host.find(':') != std::string::npos)
        host = "[" + host + "]";
    if (url.port())
        host += ":" + std::to_string(*url.port());
    return host;
}

std::string displayText(const Url& url)
{
    std::string_view text = url.text();
    if (const auto separator = text.find("://"); separator != std::string_view::npos)
        text.remove_prefix(separator + 3);
    while (text.ends_with('/'))
        text.remove_suffix(1);
    if (text.ends_with("/v1"))
        text.remove_suffix(3);
    return std::string(text);
}

} // namespace quorvel::ServerAddress

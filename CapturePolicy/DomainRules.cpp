#include "CapturePolicy/DomainRules.hpp"

#include "Foundation/HostName.hpp"
#include "Foundation/Text.hpp"
#include "Foundation/Url.hpp"
#include "Foundation/Utf8.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <unordered_set>

namespace quorvel::DomainRules {
namespace {

// Labels that, under a two-letter top-level label, are part of the registrable domain.
const std::unordered_set<std::string_view>& secondLevelLabels()
{
    static const std::unordered_set<std::string_view> labels { "co", "or", "ne", "go", "ac", "re", "pe", "com", "net",
        "org", "gov", "edu", "mil" };
    return labels;
}

// Names that are never web sites, in the order they are tested.
constexpr std::array<std::string_view, 6> localNames { "localhost", "local", "lan", "internal", "home.arpa", "test" };

bool holdsOnlyHostCharacters(std::string_view text)
{
    for (std::size_t offset = 0; offset < text.size();)
        if (!isHostCharacter(nextCodePoint(text, offset)))
            return false;
    return true;
}

std::vector<std::string_view> labelsKeepingEmpty(std::string_view host)
{
    std::vector<std::string_view> labels;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = host.find('.', start);
        if (dot == std::string_view::npos) {
            labels.push_back(host.substr(start));
            return labels;
        }
        labels.push_back(host.substr(start, dot - start));
        start = dot + 1;
    }
}

// Reads as an unsigned 8-bit decimal number the way the standard integer parser does: ASCII
// digits after an optional "+", or "-" when the value is zero.
bool isByteNumber(std::string_view label)
{
    bool negative = false;
    if (!label.empty() && (label.front() == '+' || label.front() == '-')) {
        negative = label.front() == '-';
        label.remove_prefix(1);
    }
    if (label.empty() || !std::all_of(label.begin(), label.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const auto firstNonZero = label.find_first_not_of('0');
    if (firstNonZero == std::string_view::npos)
        return true;
    if (negative)
        return false;
    unsigned value = 0;
    const auto digits = label.substr(firstNonZero);
    return digits.size() <= 3 && std::from_chars(digits.data(), digits.data() + digits.size(), value).ec == std::errc {}
    && value <= 255;
}

bool isHexDigitCharacter(char32_t c)
{
    return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'f') || (c >= U'A' && c <= U'F')
        || (c >= U'\uFF10' && c <= U'\uFF19') || (c >= U'\uFF21' && c <= U'\uFF26')
        || (c >= U'\uFF41' && c <= U'\uFF46');
}

// The last label is a number: decimal digits, or "0x" and hexadecimal digits (also "0x" alone).
bool isNumericLabel(std::string_view label)
{
    if (!label.empty() && std::all_of(label.begin(), label.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return true;
    if (!label.starts_with("0x"))
        return false;
    const std::u32string digits = codePoints(label.substr(2));
    return std::all_of(digits.begin(), digits.end(), isHexDigitCharacter);
}

} // namespace

bool isHostCharacter(char32_t codePoint)
{
    return isAlphanumeric(codePoint) || codePoint == U'-' || codePoint == U'.' || codePoint == U'_';
}

std::string lowercasedHost(std::string_view host)
{
    std::string lowered = lowercased(host);
    while (lowered.ends_with('.'))
        lowered.pop_back();
    return lowered;
}

std::optional<std::string> normalizedHost(std::string_view host)
{
    const std::string lowered = lowercasedHost(host);
    if (lowered.empty() || !holdsOnlyHostCharacters(lowered))
        return std::nullopt;
    const auto url = Url::parse("https://" + lowered + "/", Url::Syntax::lenient);
    if (!url)
        return std::nullopt;
    const auto parsedHost = url->decodedHost();
    if (!parsedHost || parsedHost->empty())
        return std::nullopt;
    return lowercasedHost(*parsedHost);
}

std::optional<std::string> normalizedDomain(std::string_view input)
{
    std::string text = trimmingWhitespaceAndNewlines(input);
    if (text.empty())
        return std::nullopt;
    const std::u32string characters = codePoints(text);
    if (std::any_of(characters.begin(), characters.end(), isWhitespace))
        return std::nullopt;
    if (text.starts_with("*."))
        text.erase(0, 2);
    if (text.find("://") == std::string::npos)
        text.insert(0, "https://");
    const auto url = Url::parse(text, Url::Syntax::lenient);
    const auto parsedHost = url ? url->decodedHost() : std::nullopt;
    if (!parsedHost)
        return std::nullopt;
    std::string domain = lowercasedHost(*parsedHost);
    if (!holdsOnlyHostCharacters(domain) || domain.find('.') == std::string::npos || domain.starts_with('.')
        || domain.find("..") != std::string::npos)
        return std::nullopt;
    return domain;
}

std::optional<std::string> host(std::string_view urlText)
{
    const auto url = Url::parse(urlText, Url::Syntax::lenient);
    if (!url)
        return std::nullopt;
    const std::string scheme = lowercased(url->scheme());
    if (scheme != "http" && scheme != "https")
        return std::nullopt;
    const auto parsedHost = url->decodedHost();
    if (!parsedHost)
        return std::nullopt;
    std::string lowered = lowercasedHost(*parsedHost);
    if (lowered.empty())
        return std::nullopt;
    return lowered;
}

std::optional<std::string> host(const Url& url)
{
    if (lowercased(url.scheme()) != "https")
        return std::nullopt;
    const auto parsedHost = url.decodedHost();
    if (!parsedHost)
        return std::nullopt;
    return normalizedHost(*parsedHost);
}

bool matches(std::string_view host, std::string_view domain)
{
    return host == domain
        || (host.size() > domain.size() && host.ends_with(domain) && host[host.size() - domain.size() - 1] == '.');
}

bool isCovered(std::string_view host, const std::vector<std::string>& domains)
{
    if (domains.empty())
        return false;
    const auto coveredAs = [&](std::string_view candidate) {
        return std::any_of(
            domains.begin(), domains.end(), [&](const std::string& domain) { return matches(candidate, domain); });
    };
    if (coveredAs(lowercasedHost(host)))
        return true;
    if (const auto normalized = normalizedHost(host); normalized && coveredAs(*normalized))
        return true;
    // A host written in other forms of the same characters ("ｅｘａｍｐｌｅ.com") reaches the
    // blocked domain all the same.
    const auto lookupName = HostName::lookupName(host);
    return lookupName && std::any_of(domains.begin(), domains.end(), [&](const std::string& domain) {
        const auto domainName = HostName::lookupName(domain);
        return domainName && matches(lowercasedHost(*lookupName), lowercasedHost(*domainName));
    });
}

bool isAddressLike(std::string_view host)
{
    const auto labels = labelsKeepingEmpty(host);
    if (labels.size() == 4 && std::all_of(labels.begin(), labels.end(), isByteNumber))
        return true;
    if (labels.size() < 2)
        return true;
    return host.find(':') != std::string_view::npos;
}

std::string siteDomain(std::string_view host)
{
    const auto labels = labelsKeepingEmpty(host);
    if (labels.size() < 3 || isAddressLike(host))
        return std::string(host);
    std::size_t kept = 2;
    if (graphemeCount(labels.back()) == 2 && secondLevelLabels().contains(labels[labels.size() - 2]))
        kept = 3;
    const std::size_t first = labels.size() - kept;
    std::string site;
    for (std::size_t index = first; index < labels.size(); ++index) {
        if (index > first)
            site += '.';
        site += labels[index];
    }
    return site;
}

bool isSiteHost(std::string_view host)
{
    const auto lookupName = HostName::lookupName(host);
    if (!lookupName)
        return false;
    const auto normalized = normalizedHost(*lookupName);
    if (!normalized)
        return false;
    const std::string& name = *normalized;
    std::string_view lastLabel;
    for (const std::string_view label : labelsKeepingEmpty(name))
        if (!label.empty())
            lastLabel = label;
    if (isAddressLike(name) || isNumericLabel(lastLabel))
        return false;
    return std::none_of(
        localNames.begin(), localNames.end(), [&](std::string_view local) { return matches(name, local); });
}

} // namespace quorvel::DomainRules

#include "Quorvel/Inspector/OpenSiteAddress.hpp"

#include "Foundation/Url.hpp"

namespace quorvel {

namespace {

constexpr std::size_t maxNameLength = 253;
constexpr std::size_t maxLabelLength = 63;

bool isLabelByte(unsigned char byte)
{
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') || byte == '-'
        || byte >= 0x80; // part of an internationalized label; the URL parser checks the UTF-8
}

bool isHostName(std::string_view name)
{
    if (name.empty() || name.size() > maxNameLength)
        return false;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = name.find('.', start);
        const auto label = name.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (label.empty() || label.size() > maxLabelLength || label.front() == '-' || label.back() == '-')
            return false;
        for (const char byte : label) {
            if (!isLabelByte(static_cast<unsigned char>(byte)))
                return false;
        }
        if (dot == std::string_view::npos)
            return true;
        start = dot + 1;
    }
}

} // namespace

std::optional<std::string> openSiteAddress(std::string_view name)
{
    if (!isHostName(name))
        return std::nullopt;
    const std::string text = "https://" + std::string(name);
    const auto url = Url::parse(text, Url::Syntax::lenient);
    if (!url || url->scheme() != "https" || url->userInfo() || url->host() != std::string(name) || url->port()
        || !url->path().empty() || url->query() || url->fragment())
        return std::nullopt;
    return url->text();
}

} // namespace quorvel

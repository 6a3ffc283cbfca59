#include "AccountCore/WebAuthorization.hpp"

#include "ContextCore/Sync/Registration+Path.hpp"
#include "Foundation/Bytes.hpp"
#include "Foundation/Hashing.hpp"
#include "Foundation/Url.hpp"

namespace quorvel::WebAuthorization {

std::string randomNonce()
{
    return base64UrlEncode(randomBytes(32));
}

std::string urlWithQuery(std::string_view endpoint, const std::vector<std::pair<std::string, std::string>>& items)
{
    std::string url(endpoint);
    for (std::size_t index = 0; index < items.size(); ++index) {
        url += index == 0 ? '?' : '&';
        url += Registration::pathSegment(items[index].first) + "=" + Registration::pathSegment(items[index].second);
    }
    return url;
}

std::optional<std::string> queryItem(std::string_view url, std::string_view name)
{
    const auto mark = url.find('?');
    if (mark == std::string_view::npos)
        return std::nullopt;
    std::string_view query = url.substr(mark + 1);
    query = query.substr(0, query.find('#'));
    while (!query.empty()) {
        const auto end = query.find('&');
        const std::string_view item = query.substr(0, end);
        const auto equals = item.find('=');
        if (Url::percentDecoded(item.substr(0, equals)) == name)
            return equals == std::string_view::npos ? std::string() : Url::percentDecoded(item.substr(equals + 1));
        if (end == std::string_view::npos)
            break;
        query.remove_prefix(end + 1);
    }
    return std::nullopt;
}

} // namespace quorvel::WebAuthorization

#include "Platform/ErrorReports/ErrorReportDsn.hpp"

#include <algorithm>

#include "Foundation/Url.hpp"

namespace quorvel {

ErrorReportDsn ErrorReportDsn::parse(std::string_view text)
{
    const auto url = Url::parse(text);
    if (!url || url->scheme() != "https" || !url->host() || url->host()->empty() || !url->userInfo() || url->query()
        || url->fragment())
        throw InvalidErrorReportDsn();
    // The key stands before any ":" (a secret key, which old addresses carry, is not used).
    const std::string& userInfo = *url->userInfo();
    std::string key = userInfo.substr(0, userInfo.find(':'));
    const std::string& path = url->path();
    const auto slash = path.find_last_of('/');
    if (key.empty() || slash == std::string::npos)
        throw InvalidErrorReportDsn();
    std::string project = path.substr(slash + 1);
    const bool plain = std::ranges::all_of(key + project, [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_';
    });
    if (project.empty() || !plain)
        throw InvalidErrorReportDsn();

    std::string endpoint = "https://" + *url->host();
    if (url->port())
        endpoint += ":" + std::to_string(*url->port());
    endpoint += path.substr(0, slash) + "/api/" + project + "/envelope/";
    return ErrorReportDsn { std::move(key), std::move(project), std::move(endpoint) };
}

std::string ErrorReportDsn::authHeader() const
{
    return "Sentry sentry_version=7, sentry_client=quorvel-reports/1.0, sentry_key=" + publicKey;
}

} // namespace quorvel

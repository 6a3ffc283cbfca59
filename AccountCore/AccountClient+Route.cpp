#include "AccountCore/AccountClient.hpp"

#include <algorithm>

namespace quorvel {
namespace {

std::vector<std::string> components(std::string_view path)
{
    std::vector<std::string> result;
    const std::string decoded = Url::percentDecoded(path);
    std::size_t start = 0;
    while (start <= decoded.size()) {
        const auto end = std::min(decoded.find('/', start), decoded.size());
        if (end > start)
            result.push_back(decoded.substr(start, end - start));
        start = end + 1;
    }
    return result;
}

std::string joined(const std::vector<std::string_view>& parts)
{
    std::string text;
    for (const auto part : parts)
        text.append("/").append(part);
    return text.empty() ? "/" : text;
}

} // namespace

const std::vector<std::string_view>& AccountClient::knownRoutes()
{
    static const std::vector<std::string_view> routes {
        "/v1/auth/sign-up/email",
        "/v1/auth/sign-in/email",
        "/v1/auth/email-otp/verify-email",
        "/v1/auth/email-otp/send-verification-otp",
        "/v1/auth/email-otp/request-password-reset",
        "/v1/auth/email-otp/check-verification-otp",
        "/v1/auth/email-otp/reset-password",
        "/v1/auth/get-session",
        "/v1/auth/sign-in/social",
        "/v1/auth/list-accounts",
        "/v1/auth/sign-out",
        "/v1/auth/delete-user",
        "/v1/activities/:id",
        "/v1/app-site-icons/:id/:id",
        "/v1/context-status-changes",
        "/v1/context-status-changes/:id",
        "/v1/contexts",
        "/v1/contexts/:id",
        "/v1/contexts/:id/notes",
        "/v1/contexts/:id/notes/:id",
        "/v1/heartbeat",
        "/v1/live-activity/devices/:id",
        "/v1/mobile-context-changes",
        "/v1/mobile-context-changes/:id",
        "/v1/mobile-contexts",
        "/v1/mobile-note-changes",
        "/v1/mobile-note-changes/:id",
        "/v1/notes/:id",
        "/v1/open-context-counts",
        "/v1/open-context-counts/:id",
        "/v1/paired-devices",
        "/v1/pairings",
        "/v1/pairings/redeem",
        "/v1/pairings/:id",
        "/v1/projects",
        "/v1/projects/:id",
        "/v1/quick-judgments",
        "/v1/quick-judgments/:id",
        "/v1/recorded-days/:id",
        "/v1/sessions/:id",
        "/v1/stats/day",
        "/v1/stats/days",
        "/v1/sync-data",
    };
    return routes;
}

std::string AccountClient::traceRoute(std::string_view url) const
{
    static const auto templates = [] {
        std::vector<std::vector<std::string>> split;
        for (const auto route : knownRoutes())
            split.push_back(components(route));
        return split;
    }();

    const auto address = Url::parse(url, Url::Syntax::lenient);
    auto request = address ? components(address->path()) : std::vector<std::string> {};
    const auto base = components(baseURL_.path());
    if (request.size() >= base.size() && std::equal(base.begin(), base.end(), request.begin()))
        request.erase(request.begin(), request.begin() + static_cast<std::ptrdiff_t>(base.size()));

    for (std::size_t index = 0; index < templates.size(); ++index) {
        const auto& candidate = templates[index];
        const bool matches = candidate.size() == request.size()
            && std::equal(candidate.begin(), candidate.end(), request.begin(),
                [](const std::string& part, const std::string& given) { return part == ":id" || part == given; });
        if (matches)
            return std::string(knownRoutes()[index]);
    }
    std::vector<std::string_view> generic;
    for (std::size_t index = 0; index < request.size(); ++index)
        generic.push_back(index == 0 && request[index] == "v1" ? std::string_view("v1") : std::string_view(":id"));
    return joined(generic);
}

} // namespace quorvel

#include "CapturePolicy/SiteIconRules.hpp"

#include "CapturePolicy/DomainRules.hpp"
#include "Foundation/Url.hpp"

namespace quorvel::SiteIconRules {

bool mayFetchIcon(std::string_view host, const CaptureBlocklist& blocklist)
{
    return DomainRules::isSiteHost(host) && !DomainRules::isCovered(host, blocklist.domains);
}

bool mayFetchIcon(const Url& url, const CaptureBlocklist& blocklist)
{
    const auto host = DomainRules::host(url);
    return host && mayFetchIcon(*host, blocklist);
}

} // namespace quorvel::SiteIconRules

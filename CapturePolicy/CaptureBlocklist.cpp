#include "CapturePolicy/CaptureBlocklist.hpp"

#include "CapturePolicy/DomainRules.hpp"
#include "Foundation/Text.hpp"

namespace quorvel {

CaptureBlocklist::CaptureBlocklist(const std::vector<std::string>& apps, const std::vector<std::string>& domains)
{
    for (const std::string& app : apps)
        appBundleIDs.insert(lowercased(app));
    std::set<std::string> matchedForms;
    for (const std::string& domain : domains) {
        matchedForms.insert(lowercased(domain));
        if (auto normalized = DomainRules::normalizedHost(domain))
            matchedForms.insert(std::move(*normalized));
    }
    this->domains.assign(matchedForms.begin(), matchedForms.end());
}

bool CaptureBlocklist::blocksApp(std::optional<std::string_view> bundleID) const
{
    return bundleID && appBundleIDs.contains(lowercased(*bundleID));
}

bool CaptureBlocklist::blocksHost(std::string_view host) const
{
    return DomainRules::isCovered(host, domains);
}

} // namespace quorvel

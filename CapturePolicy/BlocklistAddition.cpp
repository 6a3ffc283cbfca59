#include "CapturePolicy/BlocklistAddition.hpp"

#include "CapturePolicy/CaptureBlocklist.hpp"
#include "CapturePolicy/DomainRules.hpp"
#include "Foundation/Text.hpp"

#include <algorithm>

namespace quorvel {
namespace {

std::string comparisonForm(std::string_view text)
{
    if (auto normalized = DomainRules::normalizedHost(text))
        return std::move(*normalized);
    return DomainRules::lowercasedHost(text);
}

const std::string* firstEqualIgnoringCase(const std::vector<std::string>& list, std::string_view text)
{
    const auto found = std::find_if(
        list.begin(), list.end(), [&](const std::string& entry) { return caseInsensitiveEquals(entry, text); });
    return found == list.end() ? nullptr : &*found;
}

} // namespace

BlocklistAddition BlocklistAddition::forApp(std::string_view bundleID, const std::vector<std::string>& stored)
{
    if (const std::string* entry = firstEqualIgnoringCase(stored, bundleID))
        return { Kind::listed, *entry };
    return { Kind::add, std::string(bundleID) };
}

std::optional<BlocklistAddition> BlocklistAddition::forSite(
    std::string_view host, const std::vector<std::string>& stored)
{
    const std::string full = DomainRules::lowercasedHost(host);
    std::string_view site = full;
    if (site.starts_with("www."))
        site.remove_prefix(4);
    const auto domain = DomainRules::normalizedDomain(site);
    if (!domain)
        return std::nullopt;

    const auto firstWithForm = [&](const std::string& form) -> const std::string* {
        const auto found = std::find_if(
            stored.begin(), stored.end(), [&](const std::string& entry) { return comparisonForm(entry) == form; });
        return found == stored.end() ? nullptr : &*found;
    };
    if (const std::string* entry = firstWithForm(comparisonForm(*domain)))
        return BlocklistAddition { Kind::listed, *entry };
    if (const std::string* entry = firstWithForm(comparisonForm(full)))
        return BlocklistAddition { Kind::listed, *entry };
    for (const std::string& entry : stored)
        if (CaptureBlocklist({}, { entry }).blocksHost(full))
            return BlocklistAddition { Kind::covered, entry };
    return BlocklistAddition { Kind::add, *domain };
}

std::vector<std::string> BlocklistAddition::applied(std::vector<std::string> list) const
{
    if (kind == Kind::add && !firstEqualIgnoringCase(list, entry))
        list.push_back(entry);
    return list;
}

} // namespace quorvel

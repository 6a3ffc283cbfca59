#include "ContextCore/Rules/RuleMatching.hpp"

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "Foundation/Text.hpp"
#include "Foundation/TextFolding.hpp"

namespace quorvel::RuleMatching {
namespace {

std::string_view trimmedOfSpacesAndTabs(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool isQuorvel(std::string_view bundleID)
{
    return bundleID == quorvelBundleID
        || (bundleID.starts_with(quorvelBundleID) && bundleID.substr(quorvelBundleID.size()).starts_with("."));
}

bool appMatches(const RuleFilterInput& input, std::string_view text)
{
    std::optional<std::string> name = input.appName;
    if (input.bundleID && isQuorvel(*input.bundleID))
        name = std::string(quorvelName);
    if (name && looselyEquals(*name, text))
        return true;
    return input.bundleID && looselyEquals(*input.bundleID, text);
}

bool containsText(const std::optional<std::string>& haystack, std::string_view text)
{
    return !text.empty() && haystack && looselyContains(*haystack, text);
}

std::optional<int> decimal(std::string_view text)
{
    if (text.starts_with('+'))
        text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

bool matches(const RuleFilter& filter, const RuleFilterInput& input)
{
    const std::string_view text = trimmedOfSpacesAndTabs(filter.text);
    const RuleComparison comparison = filter.comparison;
    switch (filter.value) {
    case RuleFilterValue::app:
        if (comparison == RuleComparison::inDock)
            return input.isInDock != false;
        return appMatches(input, text) != (comparison == RuleComparison::notEquals);
    case RuleFilterValue::site:
        return (input.host && hostMatches(*input.host, text)) != (comparison == RuleComparison::notEquals);
    case RuleFilterValue::windowTitle:
        return containsText(input.windowTitle, text) != (comparison == RuleComparison::notContains);
    case RuleFilterValue::screenText: {
        const auto screenText = input.screenText ? input.screenText() : std::nullopt;
        return containsText(screenText, text) != (comparison == RuleComparison::notContains);
    }
    case RuleFilterValue::pending: {
        const bool hasPending = input.hasPending && input.hasPending();
        return comparison == RuleComparison::exists ? hasPending : !hasPending;
    }
    case RuleFilterValue::context: {
        const auto name = input.currentContext ? input.currentContext() : std::nullopt;
        return (name && looselyEquals(*name, text)) != (comparison == RuleComparison::notEquals);
    }
    case RuleFilterValue::clock: {
        const auto time = parseClock(text);
        if (!time)
            return false;
        const int now = input.calendar.component(AppCalendar::Component::hour, input.now) * 60
            + input.calendar.component(AppCalendar::Component::minute, input.now);
        return comparison == RuleComparison::after ? now >= *time : now < *time;
    }
    }
    return false;
}

bool matches(std::span<const RuleFilter> filters, const RuleFilterInput& input)
{
    return std::ranges::all_of(filters, [&](const RuleFilter& filter) { return matches(filter, input); });
}

bool leavesScope(std::span<const RuleFilter> filters, const RuleFilterInput& input)
{
    return std::ranges::any_of(filters, [&](const RuleFilter& filter) {
        const auto comparison = filter.comparison;
        if (comparison == RuleComparison::notEquals || comparison == RuleComparison::notContains
            || comparison == RuleComparison::inDock)
            return false;
        return !matches(filter, input);
    });
}

std::optional<int> parseClock(std::string_view text)
{
    std::vector<std::string_view> pieces;
    for (std::size_t start = 0; start <= text.size();) {
        const auto end = std::min(text.find(':', start), text.size());
        if (end > start)
            pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (pieces.size() != 2)
        return std::nullopt;
    const auto hour = decimal(pieces[0]);
    const auto minute = decimal(pieces[1]);
    if (!hour || !minute || *hour < 0 || *hour > 23 || *minute < 0 || *minute > 59)
        return std::nullopt;
    return *hour * 60 + *minute;
}

bool hostMatches(std::string_view host, std::string_view site)
{
    const std::string lowerHost = lowercased(host);
    const std::string lowerSite = lowercased(site);
    if (lowerSite.empty())
        return false;
    return lowerHost == lowerSite || lowerHost.ends_with("." + lowerSite);
}

} // namespace quorvel::RuleMatching

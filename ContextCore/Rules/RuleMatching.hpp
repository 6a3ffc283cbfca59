#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "ContextCore/Rules/RuleFilter.hpp"
#include "ContextCore/Rules/RuleFilterInput.hpp"

// The test of a trigger's filters against the current screen and state. Texts are compared
// loosely: without regard to case or diacritics and without a locale.
namespace quorvel::RuleMatching {

// The name under which our own apps are matched, whatever their display names.
inline constexpr std::string_view quorvelName = "Quorvel";
// Our apps' identifier; the helper's and other parts' identifiers extend it after a full stop.
inline constexpr std::string_view quorvelBundleID = "co.brenlow.quorvel";

bool matches(const RuleFilter& filter, const RuleFilterInput& input);
// Every filter matches; stops at the first that does not. True for no filters.
bool matches(std::span<const RuleFilter> filters, const RuleFilterInput& input);

// Whether the screen left what the filters describe: some filter that asks for a positive
// match (not `notEquals`, `notContains` or `inDock`; those are not tested) does not match.
bool leavesScope(std::span<const RuleFilter> filters, const RuleFilterInput& input);

// "H:MM" as minutes of the day: two colon-separated decimal numbers (empty pieces dropped),
// the hour 0 to 23 and the minute 0 to 59. "7:05", "07:5" and "7::05" give 425.
std::optional<int> parseClock(std::string_view text);

// The host is the site or one of its subdomains, without regard to case; an empty site
// matches nothing.
bool hostMatches(std::string_view host, std::string_view site);

} // namespace quorvel::RuleMatching

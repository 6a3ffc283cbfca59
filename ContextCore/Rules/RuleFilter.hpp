#pragma once

#include <array>
#include <span>
#include <string>

#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/JsonFwd.hpp"
#include "Foundation/RawValue.hpp"

namespace quorvel {

// What a filter tests. The first four describe the screen; the last three the system's state
// and the time.
enum class RuleFilterValue { app, site, windowTitle, screenText, pending, context, clock };

constexpr auto rawValueTable(RuleFilterValue)
{
    return std::to_array<RawValueCase<RuleFilterValue>>({
        { RuleFilterValue::app, "app" },
        { RuleFilterValue::site, "site" },
        { RuleFilterValue::windowTitle, "windowTitle" },
        { RuleFilterValue::screenText, "screenText" },
        { RuleFilterValue::pending, "pending" },
        { RuleFilterValue::context, "context" },
        { RuleFilterValue::clock, "clock" },
    });
}

enum class RuleComparison { equals, notEquals, contains, notContains, inDock, empty, exists, after, before };

constexpr auto rawValueTable(RuleComparison)
{
    return std::to_array<RawValueCase<RuleComparison>>({
        { RuleComparison::equals, "equals" },
        { RuleComparison::notEquals, "notEquals" },
        { RuleComparison::contains, "contains" },
        { RuleComparison::notContains, "notContains" },
        { RuleComparison::inDock, "inDock" },
        { RuleComparison::empty, "empty" },
        { RuleComparison::exists, "exists" },
        { RuleComparison::after, "after" },
        { RuleComparison::before, "before" },
    });
}

// A condition on the current screen or state that must hold before a trigger fires.
struct RuleFilter {
    RuleFilterValue value = RuleFilterValue::app;
    RuleComparison comparison = RuleComparison::equals;
    std::string text; // empty for comparisons that take none

    // {"value", "comparison", "text"}, every key written and required.
    Json json() const;
    static RuleFilter fromJson(const Json& json, const std::string& path = "filter");

    bool operator==(const RuleFilter&) const = default;
};

bool isScreenValue(RuleFilterValue value);

// The comparisons the rule editor offers for a value, in picker order.
std::span<const RuleComparison> comparisons(RuleFilterValue value);

// Every comparison needs a text except `inDock`, `empty` and `exists`.
bool takesText(RuleComparison comparison);

std::string title(RuleFilterValue value, AppLanguage::Resolved language);
std::string title(RuleComparison comparison, AppLanguage::Resolved language);

} // namespace quorvel

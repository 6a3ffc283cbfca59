#include "ContextCore/Rules/RuleFilter.hpp"

#include "ContextCore/Text/LocalizedString.hpp"
#include "Foundation/RawValueJson.hpp"

namespace quorvel {

Json RuleFilter::json() const
{
    return { { "value", rawValueJson(value) }, { "comparison", rawValueJson(comparison) }, { "text", text } };
}

RuleFilter RuleFilter::fromJson(const Json& json, const std::string& path)
{
    const JsonObjectReader reader(json, path);
    return { rawValueMember<RuleFilterValue>(reader, "value"), rawValueMember<RuleComparison>(reader, "comparison"),
        reader.string("text") };
}

bool isScreenValue(RuleFilterValue value)
{
    switch (value) {
    case RuleFilterValue::app:
    case RuleFilterValue::site:
    case RuleFilterValue::windowTitle:
    case RuleFilterValue::screenText:
        return true;
    case RuleFilterValue::pending:
    case RuleFilterValue::context:
    case RuleFilterValue::clock:
        return false;
    }
    return false;
}

std::span<const RuleComparison> comparisons(RuleFilterValue value)
{
    using enum RuleComparison;
    static constexpr RuleComparison app[] = { equals, notEquals, inDock };
    static constexpr RuleComparison equality[] = { equals, notEquals };
    static constexpr RuleComparison containment[] = { contains, notContains };
    static constexpr RuleComparison presence[] = { empty, exists };
    static constexpr RuleComparison time[] = { after, before };
    switch (value) {
    case RuleFilterValue::app:
        return app;
    case RuleFilterValue::site:
    case RuleFilterValue::context:
        return equality;
    case RuleFilterValue::windowTitle:
    case RuleFilterValue::screenText:
        return containment;
    case RuleFilterValue::pending:
        return presence;
    case RuleFilterValue::clock:
        return time;
    }
    return {};
}

bool takesText(RuleComparison comparison)
{
    return comparison != RuleComparison::inDock && comparison != RuleComparison::empty
        && comparison != RuleComparison::exists;
}

std::string title(RuleFilterValue value, AppLanguage::Resolved language)
{
    const char* key = "";
    switch (value) {
    case RuleFilterValue::app:
        key = "ruleFilterApp";
        break;
    case RuleFilterValue::site:
        key = "ruleFilterSite";
        break;
    case RuleFilterValue::windowTitle:
        key = "ruleFilterWindowTitle";
        break;
    case RuleFilterValue::screenText:
        key = "ruleFilterScreenText";
        break;
    case RuleFilterValue::pending:
        key = "ruleFilterPending";
        break;
    case RuleFilterValue::context:
        key = "ruleFilterContext";
        break;
    case RuleFilterValue::clock:
        key = "ruleFilterClock";
        break;
    }
    return localizedString(key, language);
}

std::string title(RuleComparison comparison, AppLanguage::Resolved language)
{
    const char* key = "";
    switch (comparison) {
    case RuleComparison::equals:
        key = "ruleComparisonEquals";
        break;
    case RuleComparison::notEquals:
        key = "ruleComparisonNotEquals";
        break;
    case RuleComparison::contains:
        key = "ruleComparisonContains";
        break;
    case RuleComparison::notContains:
        key = "ruleComparisonNotContains";
        break;
    case RuleComparison::inDock:
        key = "ruleComparisonInDock";
        break;
    case RuleComparison::empty:
        key = "ruleComparisonEmpty";
        break;
    case RuleComparison::exists:
        key = "ruleComparisonExists";
        break;
    case RuleComparison::after:
        key = "ruleComparisonAfter";
        break;
    case RuleComparison::before:
        key = "ruleComparisonBefore";
        break;
    }
    return localizedString(key, language);
}

} // namespace quorvel

#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ContextCore/Rules/ContextRule.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "Quorvel/Rules/RuleChoice.hpp"

namespace quorvel {

// One trigger of a rule as the rule editor shows it: the kind menu in its sections, the control
// the kind needs (screen parts, the rule it follows, the interval or the run-now button) and the
// rows of its filters, each choice carried out on the trigger. It keeps no state beyond the
// values it is built with; every change goes out through `write` at once, and storing the rule
// is the caller's business.
//
// Values that arrive from a stored rule outside the offered lists (a filter value the kind does
// not allow, a comparison its value does not allow, a rule that is not offered) stay as they are
// until the user chooses a kind, a rule or the filter's value again.
class RuleTriggerEditor {
public:
    struct Actions {
        std::function<void(const RuleTrigger&)> write;
        std::function<void()> runNow;
        std::function<void()> remove;
    };

    // What the header row shows beside the kind menu.
    enum class Control { none, parts, rule, interval, runNow };

    struct KindSection {
        std::string title;
        std::vector<RuleChoice<RuleTriggerKind>> kinds;

        friend bool operator==(const KindSection&, const KindSection&) = default;
    };

    struct PartToggle {
        RuleScreenPart part;
        std::string title;
        bool isOn;

        friend bool operator==(const PartToggle&, const PartToggle&) = default;
    };

    struct FilterRow {
        std::vector<RuleChoice<RuleFilterValue>> values; // the kind's
        RuleFilterValue value;
        std::vector<RuleChoice<RuleComparison>> comparisons; // the value's
        RuleComparison comparison;
        bool showsText; // every comparison but inDock, empty and exists
        std::string text;

        friend bool operator==(const FilterRow&, const FilterRow&) = default;
    };

    // `rules`: those the trigger may follow, in the order offered (the caller leaves out the
    // rule being edited).
    RuleTriggerEditor(RuleTrigger trigger, bool isAlternative, std::vector<ContextRule> rules, bool canRunNow,
        AppLanguage::Resolved language, Actions actions);

    const RuleTrigger& trigger() const { return trigger_; }

    // The "or" caption above every trigger after the first; none for the first.
    std::optional<std::string> orCaption() const;
    std::vector<KindSection> kindSections() const;
    Control control() const;
    std::vector<PartToggle> partToggles() const;
    std::vector<RuleChoice<std::string>> ruleChoices() const; // rule ids and names
    std::vector<RuleChoice<RuleDuration>> intervalChoices() const;
    std::string runNowTitle() const;
    bool canRunNow() const { return canRunNow_; }
    std::vector<FilterRow> filterRows() const;
    // Every kind but manual takes filters.
    bool canAddFilter() const;
    std::string addFilterTitle() const;
    // The accessible name of the remove buttons.
    std::string removeTitle() const;

    // A kind chosen (the current one too) drops the filters it does not allow and, for a kind
    // that follows a rule, names the first offered rule unless an offered one is named already.
    void chooseKind(RuleTriggerKind kind);
    // Parts stay in screen-part order without duplicates; the last one may go.
    void setPart(RuleScreenPart part, bool isOn);
    void chooseRule(const std::string& id);
    void chooseInterval(RuleDuration interval);
    void runNow() const;
    void remove() const;
    // Appends the kind's first value with that value's first comparison and no text.
    void addFilter();
    // Keeps the comparison when the new value allows it, else takes the value's first one; the
    // text stays.
    void chooseFilterValue(std::size_t index, RuleFilterValue value);
    void chooseComparison(std::size_t index, RuleComparison comparison);
    void setFilterText(std::size_t index, const std::string& text);
    void removeFilter(std::size_t index);

private:
    void write();

    RuleTrigger trigger_;
    const bool isAlternative_;
    const std::vector<ContextRule> rules_;
    const bool canRunNow_;
    const AppLanguage::Resolved language_;
    const Actions actions_;
};

} // namespace quorvel

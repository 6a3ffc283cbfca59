#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Quorvel/Rules/RuleTriggerEditor.hpp"
#include "tests/Quorvel/Rules/EnglishText.hpp"

namespace quorvel {
namespace {

using Kind = RuleTriggerKind;
using Value = RuleFilterValue;
using Comparison = RuleComparison;
using Part = RuleScreenPart;
using testing::ElementsAre;

using test::english;

RuleTrigger trigger(Kind kind, std::vector<RuleFilter> filters = {}, std::string rule = "")
{
    RuleTrigger result;
    result.kind = kind;
    result.parts = { Part::app };
    result.rule = std::move(rule);
    result.filters = std::move(filters);
    return result;
}

std::vector<ContextRule> offered(const std::vector<std::string>& ids)
{
    std::vector<ContextRule> rules;
    for (const auto& id : ids)
        rules.push_back(ContextRule::newCustom(id, english));
    return rules;
}

// An editor whose writes land in `written`, as the rule editor's binding would take them.
struct Bound {
    explicit Bound(RuleTrigger start, std::vector<ContextRule> rules = {}, bool canRunNow = true, bool isAlternative = false)
        : editor(std::move(start), isAlternative, std::move(rules), canRunNow, english,
              { [this](const RuleTrigger& trigger) { written.push_back(trigger); }, [this] { ++runs; },
                  [this] { ++removals; } })
    {
    }

    const RuleTrigger& last() const { return written.back(); }

    std::vector<RuleTrigger> written;
    int runs = 0;
    int removals = 0;
    RuleTriggerEditor editor;
};

TEST(RuleTriggerEditor, TheKindMenuHasSixSectionsAndOnlyLaterTriggersAreAlternatives)
{
    Bound first(trigger(Kind::recorded));
    std::vector<std::vector<Kind>> kinds;
    std::vector<std::string> titles;
    for (const auto& section : first.editor.kindSections()) {
        titles.push_back(section.title);
        kinds.emplace_back();
        for (const auto& choice : section.kinds)
            kinds.back().push_back(choice.value);
    }
    EXPECT_THAT(titles, ElementsAre("Screen", "Recording", "Rules", "Time", "System", "Manual"));
    EXPECT_THAT(kinds,
        ElementsAre(ElementsAre(Kind::screenChanged), ElementsAre(Kind::recorded),
            ElementsAre(Kind::ruleStarted, Kind::ruleFinished), ElementsAre(Kind::dayChanged, Kind::schedule),
            ElementsAre(Kind::woke, Kind::launched), ElementsAre(Kind::manual)));
    EXPECT_EQ(first.editor.orCaption(), std::nullopt);
    EXPECT_EQ(Bound(trigger(Kind::recorded), {}, true, true).editor.orCaption(), "or");
}

TEST(RuleTriggerEditor, ChoosingAKindKeepsOnlyTheFiltersItAllows)
{
    const RuleFilter app { Value::app, Comparison::equals, "Mail" };
    const RuleFilter pending { Value::pending, Comparison::exists, "" };
    const RuleFilter title { Value::windowTitle, Comparison::contains, "draft" };
    struct Case {
        Kind from;
        Kind to;
        std::vector<RuleFilter> kept;
        bool takesFilters;
        RuleTriggerEditor::Control control;
    };
    const std::vector<Case> cases {
        { Kind::screenChanged, Kind::recorded, { pending }, true, RuleTriggerEditor::Control::none },
        { Kind::screenChanged, Kind::screenChanged, { app, pending, title }, true, RuleTriggerEditor::Control::parts },
        { Kind::screenChanged, Kind::manual, {}, false, RuleTriggerEditor::Control::runNow },
        { Kind::screenChanged, Kind::schedule, { pending }, true, RuleTriggerEditor::Control::interval },
        { Kind::recorded, Kind::ruleFinished, { pending }, true, RuleTriggerEditor::Control::rule },
    };
    for (const auto& [from, to, kept, takesFilters, control] : cases) {
        SCOPED_TRACE(rawValue(to));
        Bound bound(trigger(from, from == Kind::screenChanged ? std::vector { app, pending, title } : std::vector { pending }));
        bound.editor.chooseKind(to);
        EXPECT_EQ(bound.last().kind, to);
        EXPECT_EQ(bound.last().filters, kept);
        EXPECT_EQ(bound.last().parts, std::vector { Part::app }); // other fields stay
        const RuleTriggerEditor shown(bound.last(), false, {}, true, english, {});
        EXPECT_EQ(shown.canAddFilter(), takesFilters);
        EXPECT_EQ(shown.control(), control);
    }
}

TEST(RuleTriggerEditor, AKindThatFollowsARuleNamesAnOfferedRule)
{
    struct Case {
        std::string rule;
        std::vector<std::string> offered;
        std::string named;
    };
    const std::vector<Case> cases {
        { "B", { "A", "B" }, "B" },
        { "", { "A", "B" }, "A" },
        { "SELF", { "A", "B" }, "A" }, // the rule being edited is never offered
        { "GONE", {}, "" },
    };
    for (const auto& [rule, ids, named] : cases) {
        SCOPED_TRACE(rule);
        Bound bound(trigger(Kind::schedule, {}, rule), offered(ids));
        bound.editor.chooseKind(Kind::ruleFinished);
        EXPECT_EQ(bound.last().rule, named);
        EXPECT_EQ(bound.last().kind, Kind::ruleFinished);
    }
    // Any other kind leaves the rule alone, and so does a stored rule until a kind is chosen.
    Bound other(trigger(Kind::ruleStarted, {}, "SELF"), offered({ "A" }));
    EXPECT_THAT(other.editor.ruleChoices(), ElementsAre(RuleChoice<std::string> { "A", "New rule" }));
    other.editor.chooseKind(Kind::woke);
    EXPECT_EQ(other.last().rule, "SELF");
    EXPECT_EQ(other.written.size(), 1u);
}

TEST(RuleTriggerEditor, NewFiltersTakeTheKindsFirstValueAndThatValuesFirstComparison)
{
    struct Case {
        Kind kind;
        RuleFilter added;
    };
    for (const auto& [kind, added] : { Case { Kind::screenChanged, { Value::app, Comparison::equals, "" } },
             Case { Kind::schedule, { Value::pending, Comparison::empty, "" } } }) {
        Bound bound(trigger(kind, { { Value::clock, Comparison::after, "09:00" } }));
        bound.editor.addFilter();
        EXPECT_THAT(bound.last().filters, ElementsAre(RuleFilter { Value::clock, Comparison::after, "09:00" }, added));
    }
    Bound manual(trigger(Kind::manual));
    manual.editor.addFilter();
    EXPECT_TRUE(manual.written.empty());
}

TEST(RuleTriggerEditor, AFilterValueKeepsItsComparisonWhenAllowedAndItsTextAlways)
{
    struct Case {
        RuleFilter from;
        Value to;
        Comparison comparison;
    };
    const std::vector<Case> cases {
        { { Value::app, Comparison::equals, "Mail" }, Value::site, Comparison::equals },
        { { Value::app, Comparison::inDock, "Mail" }, Value::site, Comparison::equals },
        { { Value::windowTitle, Comparison::contains, "Mail" }, Value::pending, Comparison::empty },
        { { Value::clock, Comparison::before, "Mail" }, Value::clock, Comparison::before },
    };
    for (const auto& [from, to, comparison] : cases) {
        SCOPED_TRACE(rawValue(to));
        Bound bound(trigger(Kind::screenChanged, { from }));
        bound.editor.chooseFilterValue(0, to);
        EXPECT_EQ(bound.last().filters, (std::vector<RuleFilter> { { to, comparison, "Mail" } }));
    }
}

TEST(RuleTriggerEditor, FilterRowsOfferTheKindsValuesAndHideTheTextWhereTheComparisonTakesNone)
{
    const std::vector<RuleFilter> filters {
        { Value::app, Comparison::inDock, "kept" },
        { Value::pending, Comparison::empty, "kept" },
        { Value::context, Comparison::exists, "kept" },
        { Value::site, Comparison::notEquals, "example.com" },
        { Value::screenText, Comparison::contains, "" },
    };
    Bound bound(trigger(Kind::screenChanged, filters));
    const auto rows = bound.editor.filterRows();
    ASSERT_EQ(rows.size(), filters.size());
    std::vector<bool> showsText;
    for (const auto& row : rows) {
        showsText.push_back(row.showsText);
        EXPECT_EQ(row.values.size(), 7u);
    }
    EXPECT_THAT(showsText, ElementsAre(false, false, false, true, true));
    EXPECT_EQ(rows[0].text, "kept");
    EXPECT_THAT(rows[0].comparisons,
        ElementsAre(RuleChoice<Comparison> { Comparison::equals, "is" }, RuleChoice<Comparison> { Comparison::notEquals, "is not" },
            RuleChoice<Comparison> { Comparison::inDock, "has a window in the task bar" }));
    EXPECT_EQ(Bound(trigger(Kind::dayChanged, { filters[1] })).editor.filterRows()[0].values.size(), 3u);

    bound.editor.setFilterText(3, "example.org");
    bound.editor.chooseComparison(4, Comparison::notContains);
    bound.editor.removeFilter(0);
    EXPECT_EQ(bound.last().filters,
        (std::vector<RuleFilter> { filters[1], filters[2], { Value::site, Comparison::notEquals, "example.org" },
            { Value::screenText, Comparison::notContains, "" } }));
}

TEST(RuleTriggerEditor, ScreenPartsStayInTheirOrderWithoutDuplicates)
{
    RuleTrigger screen = trigger(Kind::screenChanged);
    screen.parts = { Part::site };
    Bound bound(screen);
    bound.editor.setPart(Part::content, true);
    bound.editor.setPart(Part::app, true);
    bound.editor.setPart(Part::app, true);
    EXPECT_EQ(bound.last().parts, (std::vector { Part::app, Part::site, Part::content }));
    std::vector<bool> toggles;
    for (const auto& toggle : RuleTriggerEditor(bound.last(), false, {}, true, english, {}).partToggles())
        toggles.push_back(toggle.isOn);
    EXPECT_THAT(toggles, ElementsAre(true, true, false, true));
    for (const auto part : allCases<Part>())
        bound.editor.setPart(part, false);
    EXPECT_TRUE(bound.last().parts.empty());
}

TEST(RuleTriggerEditor, TheIntervalMenuListsSixIntervalsInOrder)
{
    Bound bound(trigger(Kind::schedule));
    std::vector<RuleDuration> intervals;
    std::vector<std::string> titles;
    for (const auto& choice : bound.editor.intervalChoices()) {
        intervals.push_back(choice.value);
        titles.push_back(choice.title);
    }
    EXPECT_THAT(intervals,
        ElementsAre(RuleDuration::minute, RuleDuration::fiveMinutes, RuleDuration::tenMinutes, RuleDuration::halfHour,
            RuleDuration::hour, RuleDuration::day));
    EXPECT_EQ(titles.front(), "Every 1 min");
    EXPECT_EQ(titles.back(), "Every 1 day");
    bound.editor.chooseInterval(RuleDuration::halfHour);
    EXPECT_EQ(bound.last().interval, RuleDuration::halfHour);
}

TEST(RuleTriggerEditor, RunNowActsOnlyWhileTheRuleCanRun)
{
    for (const bool canRunNow : { false, true }) {
        Bound bound(trigger(Kind::manual), {}, canRunNow);
        EXPECT_EQ(bound.editor.canRunNow(), canRunNow);
        bound.editor.runNow();
        bound.editor.remove();
        EXPECT_EQ(bound.runs, canRunNow ? 1 : 0);
        EXPECT_EQ(bound.removals, 1);
        EXPECT_TRUE(bound.written.empty());
    }
}

} // namespace
} // namespace quorvel

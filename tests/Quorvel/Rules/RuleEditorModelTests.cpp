#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ContextCore/Rules/RuleDefaultPrompts.hpp"
#include "ContextCore/Text/AppStrings.hpp"
#include "Quorvel/Rules/RuleEditorModel.hpp"
#include "Quorvel/Rules/RuleListModel.hpp"
#include "tests/Quorvel/Rules/EnglishText.hpp"
#include "tests/Quorvel/Rules/RuleEditingFixture.hpp"

namespace quorvel {
namespace {

using testing::ElementsAre;
using Kind = RuleTriggerKind;

using test::english;
using test::text;

RuleTrigger appTrigger(Kind kind, std::string rule = "")
{
    RuleTrigger result;
    result.kind = kind;
    result.parts = { RuleScreenPart::app };
    result.rule = std::move(rule);
    return result;
}

class RuleEditorModelTest : public test::RuleEditingFixture {
protected:
    std::shared_ptr<RuleEditorModel> editorOf(const std::string& id)
    {
        auto rule = rules->settings().rule(id, english, rules->quickIsOn());
        EXPECT_TRUE(rule.has_value()) << id;
        return std::make_shared<RuleEditorModel>(sources(), *rule, [this] { ++closed; });
    }

    // A stored custom rule with the triggers and prompt.
    std::string addCustom(std::string name, std::vector<RuleTrigger> triggers, std::string prompt)
    {
        ContextRule rule = rules->addRule();
        rule.name = std::move(name);
        rule.triggers = std::move(triggers);
        rule.prompt = std::move(prompt);
        rules->save(rule);
        return rule.id;
    }

    std::optional<ContextRule> stored(const std::string& id) const
    {
        return storedRules().rule(id, english, true);
    }

    int closed = 0;
};

TEST_F(RuleEditorModelTest, ABlankNameKeepsTheStoredNameAndATypedNameIsStoredWithItsSpaces)
{
    const auto id = addCustom("Tidy", { appTrigger(Kind::manual) }, "{{log}}");
    const auto editor = editorOf(id);

    editor->setName(" \n ");
    EXPECT_EQ(editor->draft().name, " \n ");
    EXPECT_EQ(stored(id)->name, "Tidy");
    editor->setOn(false); // a later edit of another field keeps the stored name too
    EXPECT_EQ(stored(id)->name, "Tidy");
    EXPECT_FALSE(stored(id)->isOn);

    editor->setName("  Weekly review ");
    EXPECT_EQ(stored(id)->name, "  Weekly review ");
}

TEST_F(RuleEditorModelTest, ANewRuleWarnsInProblemOrderAndRunsNowOncePerPressOnlyWithoutProblems)
{
    RuleListModel list(sources());
    list.add();
    ASSERT_TRUE(list.editor());
    auto& editor = *list.editor();
    const auto id = editor.draft().id;
    EXPECT_EQ(editor.draft().name, text("ruleNewName"));
    EXPECT_TRUE(editor.triggerEditors().empty());
    EXPECT_THAT(editor.warnings(),
        ElementsAre(text("ruleProblemNoTriggers"), text("ruleProblemNoTokens"), text("ruleModelMissing")));
    EXPECT_FALSE(editor.canRunNow());

    editor.addTrigger();
    auto triggers = editor.triggerEditors();
    ASSERT_EQ(triggers.size(), 1u);
    triggers[0].chooseKind(Kind::manual);
    EXPECT_EQ(editor.draft().triggers[0].kind, Kind::manual);
    EXPECT_EQ(stored(id)->triggers[0].kind, Kind::manual);
    EXPECT_FALSE(editor.triggerEditors()[0].canRunNow());
    // A token that does not fit the trigger still keeps the rule from running.
    editor.setPrompt("{{guess}}");
    EXPECT_FALSE(editor.canRunNow());
    editor.setPrompt("Write what happened. {{log}}");
    EXPECT_THAT(editor.warnings(), ElementsAre(text("ruleModelMissing")));
    EXPECT_TRUE(editor.triggerEditors()[0].canRunNow());

    editor.triggerEditors()[0].runNow();
    editor.runNow();
    settle();
    const Heard expected { "runRule", id };
    EXPECT_THAT(heardOf("runRule"), ElementsAre(expected, expected));

    editor.setOn(false);
    EXPECT_FALSE(editor.canRunNow());
    editor.runNow();
    settle();
    EXPECT_EQ(heardOf("runRule").size(), 2u);
}

TEST_F(RuleEditorModelTest, ResetFollowsTheOverrideAndKeepsTheOnOffState)
{
    const auto editor = editorOf("link");
    EXPECT_FALSE(editor->isResetAllowed());
    editor->requestReset();
    EXPECT_FALSE(editor->isConfirmingReset());

    const std::string original = editor->draft().prompt;
    editor->setPrompt(original + " Keep it short.");
    EXPECT_TRUE(editor->isResetAllowed());
    editor->setPrompt(original);
    EXPECT_FALSE(editor->isResetAllowed());
    EXPECT_FALSE(storedRules().isModified(BuiltInRule::link));

    editor->setOn(false);
    editor->setPrompt("Changed {{attach}}");
    editor->setRest(RuleRest::day);
    editor->requestReset();
    ASSERT_TRUE(editor->isConfirmingReset());
    EXPECT_EQ(editor->resetAlert(),
        (RuleEditorModel::Alert { localizedString(localized::ruleResetAlertTitle(editor->draft().name), english),
            std::nullopt, text("ruleResetConfirm"), false, text("commonCancel") }));
    editor->cancelReset();
    EXPECT_FALSE(editor->isConfirmingReset());
    EXPECT_EQ(editor->draft().rest, RuleRest::day);

    editor->requestReset();
    editor->confirmReset();
    EXPECT_FALSE(editor->isConfirmingReset());
    EXPECT_EQ(editor->draft().prompt, original);
    EXPECT_EQ(editor->draft().rest, defaultRest(BuiltInRule::link));
    EXPECT_FALSE(editor->draft().isOn);
    const auto saved = storedRules();
    EXPECT_FALSE(saved.isModified(BuiltInRule::link));
    EXPECT_TRUE(saved.turnedOff.contains("link"));
    EXPECT_FALSE(editor->isResetAllowed());
}

TEST_F(RuleEditorModelTest, TurningTheQuickRuleOffWritesTheQuickJudgmentSetting)
{
    const auto editor = editorOf("quick");
    editor->setOn(false);
    EXPECT_EQ(storedQuickJudgment(), false);
    EXPECT_FALSE(rules->quickIsOn());
    editor->setOn(true);
    EXPECT_EQ(storedQuickJudgment(), true);
}

TEST_F(RuleEditorModelTest, DeletingARuleThatTwoOthersFollowCountsThemAndLeavesNeitherFollowingIt)
{
    const auto target = addCustom("Target", { appTrigger(Kind::manual) }, "{{log}}");
    const auto first
        = addCustom("First", { appTrigger(Kind::ruleFinished, target), appTrigger(Kind::manual) }, "{{log}}");
    const auto second = addCustom("Second", { appTrigger(Kind::ruleStarted, target) }, "{{log}}");
    const auto lonely = addCustom("Lonely", { appTrigger(Kind::manual) }, "{{log}}");

    const auto editor = editorOf(target);
    editor->requestDelete();
    ASSERT_TRUE(editor->isConfirmingDelete());
    EXPECT_EQ(editor->deleteAlert(),
        (RuleEditorModel::Alert { localizedString(localized::ruleDeleteAlertTitle("Target"), english),
            localizedString(localized::ruleDeleteAlertMessage(2), english), text("commonDelete"), true,
            text("commonCancel") }));
    EXPECT_EQ(editorOf(lonely)->deleteAlert().message, std::nullopt);

    editor->cancelDelete();
    EXPECT_TRUE(stored(target).has_value());
    editor->requestDelete();
    editor->confirmDelete();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(stored(target).has_value());
    EXPECT_EQ(stored(first)->triggers.size(), 1u);
    EXPECT_EQ(stored(first)->triggers[0].kind, Kind::manual);
    EXPECT_TRUE(stored(second)->triggers.empty());

    // Built-in rules are never deleted.
    const auto builtIn = editorOf("memory");
    builtIn->requestDelete();
    EXPECT_FALSE(builtIn->isConfirmingDelete());
}

TEST_F(RuleEditorModelTest, TriggersAfterTheFirstAreAlternativesAndRemovingTheFirstPromotesTheNext)
{
    const auto id = addCustom("Chain", {}, "{{log}}");
    const auto editor = editorOf(id);
    editor->addTrigger();
    const RuleTrigger added = editor->draft().triggers.at(0);
    EXPECT_EQ(added.kind, Kind::screenChanged);
    EXPECT_EQ(added.parts, std::vector<RuleScreenPart> { RuleScreenPart::app });
    EXPECT_EQ(added.interval, RuleDuration::hour);
    EXPECT_EQ(added.rule, "");
    EXPECT_TRUE(added.filters.empty());
    EXPECT_EQ(editor->triggerEditors()[0].orCaption(), std::nullopt);

    editor->addTrigger();
    editor->triggerEditors()[1].chooseKind(Kind::dayChanged);
    EXPECT_EQ(editor->triggerEditors()[1].orCaption(), text("ruleOr"));
    EXPECT_EQ(stored(id)->triggers.size(), 2u);

    editor->triggerEditors()[0].remove();
    ASSERT_EQ(editor->triggerEditors().size(), 1u);
    EXPECT_EQ(editor->triggerEditors()[0].trigger().kind, Kind::dayChanged);
    EXPECT_EQ(editor->triggerEditors()[0].orCaption(), std::nullopt);
    EXPECT_EQ(stored(id)->triggers.size(), 1u);

    // The rules a trigger may follow are every rule but this one.
    const auto others = editor->otherRules();
    EXPECT_EQ(others.size(), 6u);
    EXPECT_TRUE(std::ranges::none_of(others, [&](const ContextRule& rule) { return rule.id == id; }));
}

TEST_F(RuleEditorModelTest, TheWarningsAndTheModelSectionFollowTheAssignment)
{
    const auto editor = editorOf("split");
    int changes = 0;
    editor->onChange().add([&] { ++changes; });
    EXPECT_THAT(editor->warnings(), ElementsAre(text("ruleModelMissing")));

    const Uuid server = addServerWithModels("Local", { "A" }, { std::nullopt });
    store->assign(store->models().at(server)[0], server, "split");
    EXPECT_GT(changes, 0);
    EXPECT_TRUE(editor->warnings().empty());
    store->remove(server);
    EXPECT_THAT(editor->warnings(), ElementsAre(text("modelFailureConnectionMissing")));

    // A problem of the rule comes first, the model's last.
    editor->setPrompt("{{nonsense}}");
    ASSERT_EQ(editor->warnings().size(), 2u);
    EXPECT_EQ(editor->warnings()[1], text("modelFailureConnectionMissing"));
}

} // namespace
} // namespace quorvel

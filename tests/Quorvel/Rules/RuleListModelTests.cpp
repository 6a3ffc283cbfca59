#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ContextCore/Rules/RuleSummary.hpp"
#include "ContextCore/Text/LocalizedString.hpp"
#include "Quorvel/Rules/RuleListModel.hpp"
#include "tests/Quorvel/Rules/EnglishText.hpp"
#include "tests/Quorvel/Rules/RuleEditingFixture.hpp"

namespace quorvel {
namespace {

using testing::ElementsAre;

using test::english;
using test::text;

std::vector<std::string> ids(const std::vector<RuleListModel::Row>& rows)
{
    std::vector<std::string> result;
    for (const auto& row : rows)
        result.push_back(row.rule.id);
    return result;
}

class RuleListModelTest : public test::RuleEditingFixture {
protected:
    RuleListModel list { sources() };

    RuleListModel::Row rowOf(const std::string& id) const
    {
        auto rows = list.builtInRows();
        for (auto& row : list.customRows())
            rows.push_back(row);
        const auto found = std::ranges::find(rows, id, [](const auto& row) { return row.rule.id; });
        EXPECT_NE(found, rows.end()) << id;
        return *found;
    }
};

TEST_F(RuleListModelTest, RowsShowTheModelTheEffortAndTheFirstThingThatKeepsARuleFromWorking)
{
    EXPECT_THAT(ids(list.builtInRows()), ElementsAre("quick", "logActivity", "link", "split", "consolidate", "memory"));
    EXPECT_TRUE(list.customRows().empty());

    const auto link = rowOf("link");
    EXPECT_EQ(link.model, std::nullopt);
    EXPECT_EQ(link.effort, std::nullopt);
    EXPECT_EQ(link.problem, text("ruleModelMissing"));
    EXPECT_EQ(link.summary,
        RuleSummary::summary(link.rule, english, [this](std::string_view id) { return rules->ruleName(id); }));
    EXPECT_EQ(list.noModelText(), text("ruleModelNone"));

    const Uuid server = addServerWithModels("Local", { "Small" }, { std::nullopt, Effort::low, Effort::high });
    const auto small = store->models().at(server)[0];
    int changes = 0;
    list.onChange().add([&] { ++changes; });
    store->assign(small, server, "link");
    EXPECT_GT(changes, 0);
    store->setEffort(std::nullopt, "link");
    EXPECT_EQ(rowOf("link").model, "Small");
    EXPECT_EQ(rowOf("link").effort, text("effortDefault"));
    EXPECT_EQ(rowOf("link").problem, std::nullopt);
    store->setEffort(Effort::high, "link");
    EXPECT_EQ(rowOf("link").effort, text("effortHigh"));

    store->remove(server);
    EXPECT_EQ(rowOf("link").model, "Small");
    EXPECT_EQ(rowOf("link").problem, text("modelFailureConnectionMissing"));

    // A problem of the rule wins over the model's.
    ContextRule broken = rowOf("link").rule;
    broken.prompt = "{{nonsense}}";
    rules->save(broken);
    EXPECT_EQ(rowOf("link").problem, broken.problems().front().message(english));
}

TEST_F(RuleListModelTest, AddingOpensTheEditorAndClosingKeepsTheNewRuleLastAndOn)
{
    ContextRule first = rules->addRule();
    first.name = "First";
    rules->save(first);

    list.add();
    ASSERT_TRUE(list.editing().has_value());
    ASSERT_TRUE(list.editor());
    const auto id = *list.editing();
    EXPECT_EQ(list.editor()->draft().id, id);
    list.editor()->close();
    EXPECT_EQ(list.editing(), std::nullopt);
    EXPECT_EQ(list.editor(), nullptr);

    const auto custom = list.customRows();
    EXPECT_THAT(ids(custom), ElementsAre(first.id, id));
    EXPECT_TRUE(custom.back().rule.isOn);
    EXPECT_EQ(custom.back().rule.name, text("ruleNewName"));
    EXPECT_EQ(custom.back().problem, text("ruleProblemNoTriggers"));
}

TEST_F(RuleListModelTest, FlippingABuiltInRuleOffAndOnLeavesItsRowAndStoredTextAsBefore)
{
    list.setOn("quick", true); // already on: nothing is written
    EXPECT_FALSE(defaults->data(RuleSettings::defaultsKey).has_value());
    rules->save(rowOf("quick").rule); // the stored text of the untouched rules
    const auto storedBefore = defaults->data(RuleSettings::defaultsKey);

    for (const std::string id : { "split", "quick" }) {
        const auto before = rowOf(id);
        list.setOn(id, false);
        EXPECT_FALSE(rowOf(id).rule.isOn) << id;
        EXPECT_EQ(storedQuickJudgment().value_or(true), id != "quick") << id;
        list.setOn(id, true);
        EXPECT_EQ(rowOf(id), before) << id;
        EXPECT_EQ(defaults->data(RuleSettings::defaultsKey), storedBefore) << id;
    }
    EXPECT_EQ(storedQuickJudgment(), true);
    settle();
    EXPECT_FALSE(heardOf("rulesChanged").empty());
}

TEST_F(RuleListModelTest, LeavingThePageWhileEditingComesBackToTheList)
{
    list.open("memory");
    ASSERT_TRUE(list.editor());
    EXPECT_EQ(list.editor()->draft().id, "memory");
    list.disappear();
    EXPECT_EQ(list.editing(), std::nullopt);
    EXPECT_EQ(list.editor(), nullptr);

    // An id that names no rule shows the list and stays.
    list.open("gone");
    EXPECT_EQ(list.editing(), "gone");
    EXPECT_EQ(list.editor(), nullptr);

    // Opening another rule gives a fresh editor.
    list.open("link");
    const auto first = list.editor();
    list.open("split");
    EXPECT_NE(list.editor(), first);
    EXPECT_EQ(list.editor()->draft().id, "split");
}

TEST_F(RuleListModelTest, DeletingInTheEditorReturnsToTheListWithoutTheRule)
{
    list.add();
    const auto editor = list.editor();
    const auto id = editor->draft().id;
    editor->requestDelete();
    editor->confirmDelete();
    EXPECT_EQ(list.editing(), std::nullopt);
    EXPECT_EQ(list.editor(), nullptr);
    EXPECT_TRUE(list.customRows().empty());
    EXPECT_FALSE(storedRules().rule(id, english, true).has_value());
}

} // namespace
} // namespace quorvel

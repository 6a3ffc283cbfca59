#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Quorvel/Settings/ModelPickerPopover.hpp"
#include "Quorvel/Settings/ModelSearchList.hpp"
#include "tests/Quorvel/Settings/ModelServicesFixture.hpp"

namespace quorvel {
namespace {

using Style = ModelSearchList::Style;
using Control = UsageEvent::Control;

class ModelSearchListTest : public test::ModelServicesFixture {
protected:
    std::unique_ptr<ModelSearchList> makeList(std::shared_ptr<ModelConnections> connections, std::vector<Uuid> ids,
        Style style, std::optional<ModelPick> selected = std::nullopt)
    {
        auto list = std::make_unique<ModelSearchList>(
            ModelSearchList::Inputs { std::move(connections), std::move(ids), style, std::move(selected),
                [this](const ModelPick& pick) { picks.push_back(pick); } },
            services, language);
        return list;
    }

    static std::vector<std::string> names(const ModelSearchList& list)
    {
        std::vector<std::string> shown;
        for (const auto& line : list.lines())
            shown.push_back(line.title);
        return shown;
    }

    std::vector<ModelPick> picks;
};

TEST_F(ModelSearchListTest, GroupsFollowTheConnectionsAndTheQueryMatchesNamesAndIds)
{
    const auto codex = *store->add(ModelKind::codex, "", std::nullopt, std::nullopt);
    const auto local = addServer(*store, "Local");
    const auto loading = addServer(*store, "Loading");
    const auto failed = addServer(*store, "Failed");
    const auto silent = addServer(*store, "Silent");
    store->setModels({ { "gpt-6-luna", "GPT-6 Luna", {} }, { "gpt-6-sol", "GPT-6 Sol", {} } }, codex);
    store->setModels({ { "qwen3:8b", "Qwen 3", {} } }, local);
    store->setChecking(true, loading);
    store->markListFailed(failed);
    const std::vector<Uuid> ids { Uuid::random(), codex, local, loading, failed, silent };

    const auto popover = makeList(store, ids, Style::popover);
    const auto inlined = makeList(store, ids, Style::inlined);
    struct Case {
        std::string query;
        std::vector<std::string> popoverLines;
        std::vector<std::string> inlineLines;
    };
    const std::vector<Case> cases {
        { "", { "Codex", "GPT-6 Luna", "GPT-6 Sol", "Local", "Qwen 3", "Loading", "Failed" },
            { "GPT-6 Luna", "GPT-6 Sol", "Qwen 3" } },
        { " \t ", { "Codex", "GPT-6 Luna", "GPT-6 Sol", "Local", "Qwen 3", "Loading", "Failed" },
            { "GPT-6 Luna", "GPT-6 Sol", "Qwen 3" } },
        { "luna", { "Codex", "GPT-6 Luna", "Loading", "Failed" }, { "GPT-6 Luna" } },
        { "QWEN3:8", { "Local", "Qwen 3", "Loading", "Failed" }, { "Qwen 3" } }, // only the id holds it
        { "nothing", { "Loading", "Failed" }, { "No models match." } },
    };
    for (const auto& [query, popoverLines, inlineLines] : cases) {
        popover->setQuery(query);
        inlined->setQuery(query);
        EXPECT_EQ(names(*popover), popoverLines) << query;
        EXPECT_EQ(names(*inlined), inlineLines) << query;
    }
    EXPECT_TRUE(popover->groups()[0].isLoading);
    EXPECT_TRUE(popover->groups()[1].isFailed);

    // Only ids without connections: the popover says nothing matches, and keys change nothing.
    const auto picked = picks.size();
    const auto empty = makeList(store, { Uuid::random() }, Style::popover);
    EXPECT_EQ(names(*empty), (std::vector<std::string> { "No models match." }));
    empty->appear();
    empty->moveHighlight(1);
    empty->moveHighlight(-1);
    EXPECT_FALSE(empty->pressReturn());
    EXPECT_EQ(empty->highlighted(), std::nullopt);
    EXPECT_EQ(picks.size(), picked);
}

TEST_F(ModelSearchListTest, TheInlineListShowsLoadingOrFailureOnlyWhenNothingIsListed)
{
    const auto id = addServer(*store, "Local");
    const auto list = makeList(store, { id }, Style::inlined);
    EXPECT_EQ(list->content(), ModelSearchList::Content::list); // nothing loaded, nothing under way
    store->setChecking(true, id);
    EXPECT_EQ(list->content(), ModelSearchList::Content::loading);
    store->setChecking(false, id);
    store->markListFailed(id);
    EXPECT_EQ(list->content(), ModelSearchList::Content::failed);
    store->setModels(models({ "A" }), id);
    EXPECT_EQ(list->content(), ModelSearchList::Content::list);
    list->setQuery("zzz");
    store->setChecking(true, id);
    EXPECT_EQ(list->content(), ModelSearchList::Content::loading);
    EXPECT_EQ(makeList(store, { id }, Style::popover)->content(), ModelSearchList::Content::list);
}

TEST_F(ModelSearchListTest, TheHighlightMovesWithinTheRowsWithoutWrapping)
{
    const auto id = addServer(*store, "Local");
    store->setModels(models({ "A", "B", "C" }), id);
    const auto row = [&](const std::string& name) { return ModelPick { id, name + "-id" }; };
    struct Step {
        std::optional<std::string> from;
        int delta;
        std::string to;
    };
    const std::vector<Step> steps {
        { std::nullopt, 1, "A" }, { std::nullopt, -1, "C" }, { "A", -1, "A" }, { "C", 1, "C" }, { "A", 1, "B" },
        { "C", -1, "B" },
    };
    for (const auto& [from, delta, to] : steps) {
        // Inline, the highlight starts on the selection, so nothing is highlighted without one.
        const auto inlineList = makeList(store, { id }, Style::inlined, from ? std::optional(row(*from)) : std::nullopt);
        inlineList->appear();
        inlineList->moveHighlight(delta);
        EXPECT_EQ(inlineList->highlighted(), row(to)) << to;
        ASSERT_FALSE(picks.empty());
        EXPECT_EQ(picks.back(), row(to)); // inline, the choice follows the keys
    }
    EXPECT_TRUE(events.empty()); // moving the choice with the keys is not counted
}

TEST_F(ModelSearchListTest, InlineTheChoiceFollowsTheQueryAndThePointerChangesNothing)
{
    const auto id = addServer(*store, "Local");
    store->setModels(models({ "Alpha", "Beta", "Gamma" }), id);
    const ModelPick beta { id, "Beta-id" };
    const auto list = makeList(store, { id }, Style::inlined, beta);
    list->appear();
    EXPECT_EQ(list->highlighted(), beta);
    EXPECT_TRUE(list->isSearchFocused());

    list->setQuery("gam"); // filters the choice out: the first row is picked at once
    EXPECT_EQ(picks, (std::vector<ModelPick> { { id, "Gamma-id" } }));
    list->setSelected(ModelPick { id, "Gamma-id" });
    list->setQuery("");
    EXPECT_EQ(list->highlighted(), (ModelPick { id, "Gamma-id" }));
    EXPECT_EQ(picks.size(), 1u);

    list->hover(beta);
    EXPECT_EQ(list->highlighted(), (ModelPick { id, "Gamma-id" }));
    EXPECT_FALSE(list->pressReturn());
    list->click(beta);
    EXPECT_EQ(picks.back(), beta);
    EXPECT_EQ(clicks(), (std::vector<Control> { Control::modelPick }));
}

class ModelPickerPopoverTest : public ModelSearchListTest {
protected:
    std::unique_ptr<ModelPickerPopover> makePopover(std::shared_ptr<ModelConnections> connections, std::string rule)
    {
        return std::make_unique<ModelPickerPopover>(
            std::move(connections), std::move(rule), [this] { ++dismissed; }, services, language);
    }

    int dismissed = 0;
};

TEST_F(ModelPickerPopoverTest, OpensOnTheAssignedModelAndReturnAssignsTheHighlightedOneOnce)
{
    const auto first = addServer(*other, "First");
    const auto second = addServer(*other, "Second");
    other->setModels(models({ "A", "B" }), first);
    other->setModels(models({ "C" }), second);
    other->assign(models({ "C" })[0], second, "quick");

    const auto assigned = makePopover(other, "quick");
    assigned->appear();
    EXPECT_EQ(assigned->list().highlighted(), (ModelPick { second, "C-id" }));
    EXPECT_EQ(assigned->list().selected(), (ModelPick { second, "C-id" }));

    const auto popover = makePopover(other, "link");
    popover->appear();
    EXPECT_EQ(popover->list().selected(), std::nullopt);
    EXPECT_EQ(popover->list().highlighted(), (ModelPick { first, "A-id" }));
    popover->list().moveHighlight(1);
    popover->list().hover(ModelPick { second, "C-id" });
    EXPECT_TRUE(popover->list().pressReturn());
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(other->assignments().at("link").model.id, "C-id");
    EXPECT_EQ(other->assignments().at("link").connectionID, second);
    EXPECT_EQ(clicks(), (std::vector<Control> { Control::modelPick }));
    // Over a store that is not the shared one, opening checks nothing.
    pump();
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(ModelPickerPopoverTest, RowsThatArriveLaterAreNotHighlightedAndAVanishedModelIsNotAssigned)
{
    const auto id = addServer(*other, "Local");
    const auto popover = makePopover(other, "quick");
    popover->appear();
    other->setModels(models({ "A", "B" }), id);
    EXPECT_EQ(popover->list().highlighted(), std::nullopt);
    popover->list().moveHighlight(1);
    EXPECT_EQ(popover->list().highlighted(), (ModelPick { id, "A-id" }));

    other->setModels(models({ "B" }), id); // A leaves the list while its row is still drawn
    popover->choose(ModelPick { id, "A-id" });
    EXPECT_EQ(dismissed, 0);
    EXPECT_FALSE(other->assignments().contains("quick"));
    popover->list().click(ModelPick { id, "B-id" });
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(other->assignments().at("quick").model.id, "B-id");
}

TEST_F(ModelPickerPopoverTest, OpeningChecksEveryConnectionOfTheSharedStoreOnly)
{
    addServer(*store, "First");
    addServer(*store, "Second");
    server.setHandler([](const test::LoopbackHttpServer::Request&) { return modelList({ "m1", "m2" }); });
    const auto popover = makePopover(store, "quick");
    popover->appear();
    ASSERT_TRUE(pumpUntil([&] { return store->statuses().size() == 2 && store->checking().empty(); }));
    EXPECT_EQ(server.requestCount(), 2u);
    EXPECT_EQ(popover->list().visiblePicks().size(), 4u);

    // Over another store a retry is counted and checks nothing.
    const auto elsewhere = addServer(*other, "Elsewhere");
    makeList(other, { elsewhere }, Style::inlined)->retry(elsewhere);
    pump();
    EXPECT_EQ(server.requestCount(), 2u);
    EXPECT_EQ(clicks(), (std::vector<Control> { Control::modelListRetry }));
}

TEST_F(ModelPickerPopoverTest, ARetryOverTheSharedStoreListsOnceMore)
{
    const auto id = addServer(*store, "Local");
    server.enqueue(test::LoopbackHttpServer::Response::json(500, R"({"error": "down"})"));
    server.enqueue(modelList({ "m1" }));
    const auto popover = makePopover(store, "quick");
    popover->appear();
    ASSERT_TRUE(pumpUntil([&] { return server.requestCount() == 1 && store->checking().empty(); }));
    EXPECT_TRUE(popover->list().visiblePicks().empty());

    popover->list().retry(id);
    ASSERT_TRUE(pumpUntil([&] { return !popover->list().visiblePicks().empty(); }));
    EXPECT_EQ(server.requestCount(), 2u);
    EXPECT_EQ(popover->list().visiblePicks(), (std::vector<ModelPick> { { id, "m1" } }));
    EXPECT_EQ(clicks(), (std::vector<Control> { Control::modelListRetry }));
}

} // namespace
} // namespace quorvel

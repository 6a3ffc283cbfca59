#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Quorvel/Projects/ProjectReorder.hpp"
#include "tests/Quorvel/Projects/ProjectsFixture.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"

namespace quorvel {
namespace {

// Rows 40 points high, stacked from y = 100 in window coordinates, in a list whose form starts at
// y = 100 and is 200 points high (five rows fit).
class ProjectReorderTest : public test::ProjectsFixture {
protected:
    static constexpr double formTop = 100;
    static constexpr double rowHeight = 40;

    void makeProjects(int count)
    {
        for (int index = 0; index < count; ++index)
            insertProject(index + 1, std::string(1, static_cast<char>('A' + index)), "blue", "folder.fill", index);
        announceChange();
        reorder = ProjectReorder::make({ catalog, clock, MainExecutor::get() });
        reorder->formFrame = { 0, formTop, 300, 200 };
        for (int index = 0; index < count; ++index)
            reorder->rowFrames[index + 1] = { 0, formTop + index * rowHeight, 300, rowHeight };
        reorder->addDraftListener([this](bool) { ++draftChanges; });
    }

    // The pointer at a y in the form's own coordinates.
    void moveTo(double y) { reorder->dragMoved({ 10, y }, scroll()); }

    ProjectReorder::Scroll scroll()
    {
        return [this](std::optional<std::int64_t> id, ProjectReorder::Edge edge) { scrolls.push_back({ id, edge }); };
    }

    std::string draftNames() const
    {
        std::string names;
        if (!reorder->draft())
            return "none";
        for (const auto& project : *reorder->draft())
            names += project.name;
        return names;
    }

    struct Scrolled {
        std::optional<std::int64_t> id;
        ProjectReorder::Edge edge;
        friend bool operator==(const Scrolled&, const Scrolled&) = default;
    };

    std::shared_ptr<ProjectReorder> reorder;
    std::vector<Scrolled> scrolls;
    int draftChanges = 0;
};

TEST_F(ProjectReorderTest, TheDraftShowsTheOrderADropAtThePointerWouldGive)
{
    // Midpoints in form coordinates: A 20, B 60, C 100, D 140.
    const struct {
        std::int64_t dragged;
        double y;
        const char* order;
    } cases[] {
        { 2, 120, "ACBD" }, // between C and D
        { 2, 10, "BACD" }, // above A's midpoint
        { 2, 50, "ABCD" }, // not past a neighbour's midpoint
        { 1, 150, "BCDA" }, // the first below the last: to the end
        { 4, 19, "DABC" }, // the last above the first: to the front
    };
    makeProjects(4);
    for (const auto& [dragged, y, order] : cases) {
        reorder->dragging = dragged;
        moveTo(y);
        EXPECT_EQ(draftNames(), order) << dragged << " at " << y;
        reorder->endDrag();
        EXPECT_EQ(draftNames(), "none");
    }
}

TEST_F(ProjectReorderTest, PointerMovesThatMoveNoRowTellNoOne)
{
    makeProjects(4);
    reorder->dragging = 2;
    moveTo(50);
    EXPECT_EQ(draftChanges, 1); // the draft comes, in the stored order
    moveTo(55);
    moveTo(45);
    EXPECT_EQ(draftChanges, 1);
    moveTo(120);
    EXPECT_EQ(draftChanges, 2);
    moveTo(125);
    EXPECT_EQ(draftChanges, 2);
}

TEST_F(ProjectReorderTest, ARowWithoutAFrameCannotBePassed)
{
    makeProjects(4);
    reorder->rowFrames.erase(3);
    reorder->dragging = 1;
    moveTo(190); // below every row that has a frame: A passes B, not C
    EXPECT_EQ(draftNames(), "BACD");
    reorder->endDrag();
    reorder->dragging = 4;
    moveTo(190);
    EXPECT_EQ(draftNames(), "ABDC");
}

TEST_F(ProjectReorderTest, LeavingTheListRestoresTheStoredOrderAndComingBackRebuildsTheDraft)
{
    makeProjects(4);
    reorder->dragging = 1;
    moveTo(150);
    EXPECT_EQ(draftNames(), "BCDA");
    reorder->dragExited();
    EXPECT_EQ(draftNames(), "none");
    EXPECT_EQ(reorder->pointer, std::nullopt);
    EXPECT_EQ(reorder->dragging, 1);
    moveTo(150);
    EXPECT_EQ(draftNames(), "BCDA");
    EXPECT_EQ(storedOrder(), (std::vector<std::int64_t> { 1, 2, 3, 4 }));
}

TEST_F(ProjectReorderTest, ADropStoresTheDraftsWholeOrderOnlyWithTheDraggedRowsOwnPayload)
{
    makeProjects(4);
    reorder->dragging = 2;
    moveTo(120);
    reorder->finishDrop("project:3"); // another row's text
    EXPECT_EQ(draftNames(), "none");
    EXPECT_EQ(reorder->dragging, std::nullopt);
    reorder->dragging = 2;
    moveTo(120);
    reorder->finishDrop(std::nullopt); // no text at all
    settle();
    EXPECT_EQ(storedSortOrders(), (std::vector<std::int64_t> { 0, 1, 2, 3 }));
    EXPECT_EQ(storedOrder(), (std::vector<std::int64_t> { 1, 2, 3, 4 }));

    reorder->dragging = 2;
    moveTo(120);
    reorder->finishDrop(ProjectReorder::payload(2));
    EXPECT_EQ(catalogIDs(), (std::vector<std::int64_t> { 1, 3, 2, 4 })); // shown at once
    EXPECT_EQ(draftNames(), "none");
    settle();
    EXPECT_EQ(storedOrder(), (std::vector<std::int64_t> { 1, 3, 2, 4 }));
    EXPECT_EQ(storedSortOrders(), (std::vector<std::int64_t> { 0, 1, 2, 3 }));
}

TEST_F(ProjectReorderTest, ADropThatMovedNothingStillWritesTheOrder)
{
    makeProjects(1);
    db->execute("UPDATE projects SET sort_order = 7");
    reorder->dragging = 1;
    moveTo(150);
    EXPECT_EQ(draftNames(), "A");
    reorder->finishDrop(ProjectReorder::payload(1));
    settle();
    EXPECT_EQ(storedSortOrders(), (std::vector<std::int64_t> { 0 }));
}

TEST_F(ProjectReorderTest, TheEdgeZonesAre40PointsDeepInsideTheForm)
{
    makeProjects(4);
    reorder->dragging = 1;
    const struct {
        double y;
        int direction;
    } cases[] { { 39, -1 }, { 40, 0 }, { 160, 0 }, { 161, 1 } };
    for (const auto& [y, direction] : cases) {
        moveTo(y);
        EXPECT_EQ(reorder->autoscrollDirection(), direction) << y;
        reorder->stopAutoscroll();
    }
}

TEST_F(ProjectReorderTest, AutoscrollRevealsOneRowPerTickAndEndsAtTheAddButtonOrTheFirstRow)
{
    makeProjects(7); // rows 6 and 7 lie below the form
    reorder->dragging = 1;
    moveTo(190);
    EXPECT_EQ(scrolls, (std::vector<Scrolled> { { 6, ProjectReorder::Edge::bottom } }));
    // The list scrolled by a row: every frame moved up.
    const auto shift = [this](double by) {
        for (auto& [id, frame] : reorder->rowFrames)
            frame.y += by;
    };
    shift(-rowHeight);
    clock->advance(0.15);
    test::runMainExecutor();
    shift(-rowHeight);
    clock->advance(0.15);
    test::runMainExecutor();
    EXPECT_EQ(scrolls.size(), 3U);
    EXPECT_EQ(scrolls[1], (Scrolled { 7, ProjectReorder::Edge::bottom }));
    EXPECT_EQ(scrolls[2], (Scrolled { std::nullopt, ProjectReorder::Edge::bottom }));
    EXPECT_FALSE(reorder->isAutoscrolling());

    scrolls.clear();
    moveTo(100); // out of the zone, then into the top one
    moveTo(5); // A, dragged, lies above the form's top
    EXPECT_EQ(scrolls, (std::vector<Scrolled> { { 1, ProjectReorder::Edge::top } }));
    EXPECT_TRUE(reorder->isAutoscrolling());
    reorder->dragExited(); // leaving stops it
    EXPECT_FALSE(reorder->isAutoscrolling());
    clock->advance(1);
    test::runMainExecutor();
    EXPECT_EQ(scrolls.size(), 1U);
}

TEST_F(ProjectReorderTest, DropsAreRefusedWhileNoRowOfTheListIsDragged)
{
    makeProjects(2);
    const int notices = changeNotices();
    EXPECT_FALSE(reorder->acceptsDrop());
    moveTo(10);
    EXPECT_EQ(draftNames(), "none");
    reorder->finishDrop(ProjectReorder::payload(1));
    settle();
    EXPECT_EQ(changeNotices(), notices);
    reorder->dragging = 1;
    EXPECT_TRUE(reorder->acceptsDrop());
}

} // namespace
} // namespace quorvel

#include "Quorvel/MainWindow/MainWindowSelection.hpp"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

struct FakeWindow final : MainWindowSelection::Window {
    bool visible = true;
    bool minimized = false;
    int broughtForward = 0;
    int closed = 0;

    bool isVisible() const override { return visible; }
    bool isMinimized() const override { return minimized; }
    void bringForward() override
    {
        ++broughtForward;
        minimized = false;
        visible = true;
    }
    void closeSoon() override { ++closed; }
};

class MainWindowSelectionTest : public testing::Test {
protected:
    MainWindowSelectionTest()
    {
        selection.onChange().add([this](std::optional<std::int64_t> id) { changes.push_back(id); });
    }

    std::shared_ptr<FakeWindow> window()
    {
        auto made = std::make_shared<FakeWindow>();
        selection.registerWindow(made);
        return made;
    }

    MainWindowSelection selection;
    std::vector<std::optional<std::int64_t>> changes;
};

TEST_F(MainWindowSelectionTest, WithoutAWindowTheIdWaitsForTheFirstOneToAsk)
{
    EXPECT_FALSE(selection.select(42));
    EXPECT_EQ(selection.contextID(), 42);
    // A content whose window is not known yet may take an id that has no target.
    EXPECT_EQ(selection.take(nullptr), 42);
    EXPECT_EQ(selection.take(nullptr), std::nullopt);
    EXPECT_EQ(changes, (std::vector<std::optional<std::int64_t>> { 42, std::nullopt }));
}

TEST_F(MainWindowSelectionTest, TheFrontShowableWindowIsBroughtForwardAndTargeted)
{
    const auto back = window();
    const auto hidden = window();
    const auto front = window();
    hidden->visible = false;
    front->visible = false;
    front->minimized = true;

    EXPECT_TRUE(selection.select(7));
    EXPECT_EQ(front->broughtForward, 1);
    EXPECT_FALSE(front->minimized);
    EXPECT_EQ(back->broughtForward, 0);

    // Only the target may take it.
    EXPECT_EQ(selection.take(back.get()), std::nullopt);
    EXPECT_EQ(selection.take(nullptr), std::nullopt);
    EXPECT_EQ(selection.take(front.get()), 7);

    // Activation reorders; a hidden window is never chosen.
    selection.windowActivated(*back);
    front->visible = false;
    EXPECT_TRUE(selection.select(8));
    EXPECT_EQ(back->broughtForward, 1);
    EXPECT_EQ(hidden->broughtForward, 0);
}

TEST_F(MainWindowSelectionTest, AFreedTargetLetsAnyWindowTakeTheId)
{
    auto target = window();
    const auto other = window();
    selection.windowActivated(*target);
    EXPECT_TRUE(selection.select(9));
    target.reset();
    EXPECT_EQ(selection.take(other.get()), 9);
}

TEST_F(MainWindowSelectionTest, SelectingThePendingIdAgainRaisesWithoutANotice)
{
    const auto only = window();
    selection.select(5);
    selection.select(5);
    EXPECT_EQ(only->broughtForward, 2);
    EXPECT_EQ(changes, (std::vector<std::optional<std::int64_t>> { 5 }));
}

// While the first-run guide is due, a main window that opens is closed again; the id it was
// opened for stays pending for the window that opens after the guide.
TEST_F(MainWindowSelectionTest, WhileOnboardingIsDueEveryMainWindowIsClosedAgain)
{
    bool complete = false;
    selection.isOnboardingComplete = [&] { return complete; };
    EXPECT_FALSE(selection.select(3));
    const auto early = window();
    EXPECT_EQ(early->closed, 1);
    EXPECT_EQ(selection.contextID(), 3);

    complete = true;
    const auto later = window();
    EXPECT_EQ(later->closed, 0);
    EXPECT_EQ(selection.take(later.get()), 3);
}

} // namespace
} // namespace quorvel

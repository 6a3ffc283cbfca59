#include "ContextCore/Windows/ContextMonitorLayout.hpp"

#include <tuple>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

using ContextMonitorMenu::Item;
using ContextMonitorMenu::Target;
using testing::ElementsAre;
using testing::IsEmpty;

TEST(ContextMonitorLayoutTest, DividerHits)
{
    const std::vector<double> dividers { 100, 200, 300 };
    const std::vector<std::pair<double, std::optional<std::size_t>>> cases {
        { 97, 0 }, { 101.9, 0 }, { 96.9, std::nullopt }, { 102, std::nullopt }, { 199, 1 },
        { 295, 2 }, { 303.5, 2 }, { 294.9, std::nullopt }, { 304, std::nullopt },
    };
    for (const auto& [x, column] : cases)
        EXPECT_EQ(ContextMonitorColumnFit::column(x, dividers), column) << x;
    EXPECT_EQ(ContextMonitorColumnFit::column(100, {}), std::nullopt);
}

TEST(ContextMonitorLayoutTest, FittedWidths)
{
    const std::vector<double> contents { 40.2, 61.3 };
    EXPECT_EQ(ContextMonitorColumnFit::fittedWidth(contents, 55, 20, 400), 62);
    EXPECT_EQ(ContextMonitorColumnFit::fittedWidth(contents, 55, 20, 50), 50);
    EXPECT_EQ(ContextMonitorColumnFit::fittedWidth(contents, 55, 70, 60), 60);
    EXPECT_EQ(ContextMonitorColumnFit::fittedWidth({}, 55.1, 20, 400), 56);
    EXPECT_EQ(ContextMonitorColumnFit::fittedWidth({}, 10, 20, 400), 20);
}

TEST(ContextMonitorLayoutTest, ADividerDoubleClickIsADragFromThreePointsEitherWay)
{
    const std::vector<std::tuple<double, double, bool>> cases {
        { 0, 0, false }, { 2.9, -2.9, false }, { 3, 0, true }, { -3, 0, true }, { 0, 3, true }, { 0, -3.5, true },
    };
    for (const auto& [widthChange, move, isDrag] : cases)
        EXPECT_EQ(ContextMonitorColumnFit::isDrag(widthChange, move), isDrag) << widthChange << " " << move;
}

TEST(ContextMonitorLayoutTest, CornerLine)
{
    const Rect corner { 500, 0, 15, 28 };
    EXPECT_EQ(ContextMonitorCornerLine::frame(corner, false, true, 510), (Rect { 500, 27, 15, 1 }));
    EXPECT_EQ(ContextMonitorCornerLine::frame(corner, false, true, 500), (Rect { 500, 27, 15, 2 }));
    EXPECT_EQ(ContextMonitorCornerLine::frame(corner, false, false, 510), std::nullopt);
    EXPECT_EQ(ContextMonitorCornerLine::frame(corner, true, true, 510), std::nullopt);
    EXPECT_EQ(ContextMonitorCornerLine::frame(std::nullopt, false, true, 510), std::nullopt);
}

TEST(ContextMonitorLayoutTest, MenuItems)
{
    using Targets = std::vector<Target>;
    const std::vector<std::pair<Targets, std::vector<Item>>> cases {
        { {}, {} },
        { { { false, false } }, { Item::pin(PinAction::pin) } },
        { { { false, true }, { false, true } }, { Item::pin(PinAction::unpin) } },
        { { { false, true }, { false, false } }, { Item::pin(PinAction::pin) } },
        { { { true, true } }, { Item::reopen() } },
        { { { false, std::nullopt }, { true, false } }, { Item::reopen() } },
        { { { false, true }, { true, false }, { true, false } }, { Item::pin(PinAction::unpin), Item::reopen() } },
    };
    for (const auto& [targets, items] : cases)
        EXPECT_EQ(ContextMonitorMenu::items(targets), items) << targets.size();
    EXPECT_EQ(Item::reopen().pinAction(), std::nullopt);
    EXPECT_EQ(Item::pin(PinAction::unpin).pinAction(), PinAction::unpin);
}

TEST(PinActionTest, FromPinnedStates)
{
    EXPECT_EQ(pinAction({}), PinAction::unavailable);
    EXPECT_EQ(pinAction({ true, true }), PinAction::unpin);
    EXPECT_EQ(pinAction({ true, false }), PinAction::pin);
}

} // namespace
} // namespace quorvel

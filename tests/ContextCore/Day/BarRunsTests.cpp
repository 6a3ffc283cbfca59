#include "ContextCore/Day/BarRuns.hpp"

#include <cmath>
#include <optional>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

struct Piece {
    double x0;
    double x1;
    std::optional<int> style;
};

using Bar = BarRun<std::optional<int>>;

std::vector<Bar> merged(const std::vector<Piece>& pieces, double gap = 1)
{
    return BarRuns::merge(
        pieces, [](const Piece& piece) { return piece.x0; }, [](const Piece& piece) { return piece.x1; },
        [](const Piece& piece) { return piece.style; }, gap);
}

TEST(BarRunsTest, JoinsNeighboursOfOneStyle)
{
    EXPECT_THAT(merged({}), IsEmpty());
    EXPECT_THAT(merged({ { 0, 10, 1 }, { 11, 20, 1 } }), ElementsAre(Bar { 0, 20, 1 }));
    EXPECT_THAT(merged({ { 0, 10, 1 }, { std::nextafter(11.0, 12.0), 20, 1 } }),
        ElementsAre(Bar { 0, 10, 1 }, Bar { std::nextafter(11.0, 12.0), 20, 1 }));
    EXPECT_THAT(merged({ { 0, 10, 1 }, { 2, 5, 1 } }), ElementsAre(Bar { 0, 10, 1 }));
    EXPECT_THAT(merged({ { 5, 10, 1 }, { 0, 12, 1 } }), ElementsAre(Bar { 5, 12, 1 }));
    EXPECT_THAT(merged({ { 0, 10, 1 }, { 10, 12, 2 }, { 12, 14, 1 } }),
        ElementsAre(Bar { 0, 10, 1 }, Bar { 10, 12, 2 }, Bar { 12, 14, 1 }));
}

TEST(BarRunsTest, AbsentStylesMatchOnlyEachOther)
{
    EXPECT_THAT(merged({ { 0, 10, std::nullopt }, { 10, 20, std::nullopt } }), ElementsAre(Bar { 0, 20, std::nullopt }));
    EXPECT_THAT(merged({ { 0, 10, std::nullopt }, { 10, 20, 1 } }),
        ElementsAre(Bar { 0, 10, std::nullopt }, Bar { 10, 20, 1 }));
    EXPECT_EQ(merged({ { 0, NAN, 1 }, { 1, 2, 1 } }).size(), 2u); // a NaN distance never merges
}

TEST(BarRunsTest, AccessorsRunOncePerItemInOrder)
{
    std::vector<char> calls;
    const std::vector<int> items { 1, 2 };
    const auto runs = BarRuns::merge(
        items, [&](int) { calls.push_back('0'); return 0.0; }, [&](int) { calls.push_back('1'); return 1.0; },
        [&](int item) { calls.push_back('s'); return item; }, 1.0);
    EXPECT_THAT(calls, ElementsAre('0', '1', 's', '0', '1', 's'));
    EXPECT_EQ(runs.size(), 2u);
}

} // namespace
} // namespace quorvel

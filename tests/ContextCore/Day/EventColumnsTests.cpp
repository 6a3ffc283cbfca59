#include "ContextCore/Day/EventColumns.hpp"

#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

using EventColumns::Placement;
using EventColumns::Span;
using Placements = std::vector<Placement>;

TEST(EventColumnsTest, OverlappingEventsShareTheWidth)
{
    const std::vector<std::pair<std::vector<Span>, Placements>> cases {
        { {}, {} },
        { { { 0, 10 } }, { { 0, 1 } } },
        // Given out of order: placed 0–10, 0–5, 5–10; 5–10 reuses the column 0–5 freed.
        { { { 5, 10 }, { 0, 5 }, { 0, 10 } }, { { 1, 2 }, { 1, 2 }, { 0, 2 } } },
        { { { 0, 10 }, { 10, 20 } }, { { 0, 1 }, { 0, 1 } } },
        { { { 0, 30 }, { 5, 10 }, { 20, 25 } }, { { 0, 2 }, { 1, 2 }, { 1, 2 } } },
        { { { 0, 10 }, { 0, 10 }, { 0, 10 } }, { { 0, 3 }, { 1, 3 }, { 2, 3 } } },
        // A chain of overlaps is one group even where its ends do not overlap.
        { { { 0, 10 }, { 5, 20 }, { 15, 30 }, { 40, 50 } }, { { 0, 2 }, { 1, 2 }, { 0, 2 }, { 0, 1 } } },
    };
    for (const auto& [spans, placements] : cases)
        EXPECT_EQ(EventColumns::placements(spans), placements) << spans.size();
}

} // namespace
} // namespace quorvel

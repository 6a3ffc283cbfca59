#include "QuorvelMCP/JsonNesting.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// Whether the pieces, fed in turn, are one object or array closed at their end.
bool closed(const std::vector<std::string>& pieces)
{
    JsonNesting nesting;
    for (const auto& piece : pieces)
        nesting.feed(piece);
    return nesting.isClosed();
}

TEST(JsonNestingTest, TellsATextClosedAtItsEndFromOneCutShortOrWithMoreAfterIt)
{
    const std::vector<std::pair<std::vector<std::string>, bool>> cases {
        { { R"({"params":{"a":"x"},"id":7})" }, true },
        { { R"({"params":{"a":)", R"("x"},"id")", R"(:7}  )", "\r" }, true }, // in pieces, blanks after
        { { R"([{"id":1},{"id":2}])" }, true },
        // Brackets, quotes and backslashes inside strings are text.
        { { R"({"a":"}\"{[","id":7})" }, true },
        { { R"({"a":"\\","id":7})" }, true },
        { { R"({"a":"\\)", R"(\"}","id":7})" }, true }, // an escaped quote across pieces
        // Cut short: the last brace closes an object inside.
        { { R"({"params":{"arguments":{"text":"x","id":23})" }, false },
        { { R"({"a":"x"})", R"(,"id":7})" }, false }, // more after the close
        { { R"({"a":1}})" }, false }, // a brace without its opening one
        { { R"({"a":"}"})", R"({)" }, false },
        { { R"("text")" }, false }, // no object or array
        { { "7" }, false },
        { { "" }, false },
    };
    for (const auto& [pieces, expected] : cases) {
        std::string text;
        for (const auto& piece : pieces)
            text += piece;
        EXPECT_EQ(closed(pieces), expected) << text;
    }
}

} // namespace
} // namespace quorvel

#include <gtest/gtest.h>

#include "ContextCore/Records/MCPTool.hpp"

namespace quorvel {
namespace {

TEST(MCPTool, TwentyToolsInTheirOrderWithSnakeCaseNames)
{
    const auto tools = allCases<MCPTool>();
    ASSERT_EQ(tools.size(), 20u);
    EXPECT_EQ(rawValue(tools.front()), "list_contexts");
    EXPECT_EQ(rawValue(tools[5]), "start_context");
    EXPECT_EQ(rawValue(tools.back()), "set_flow_mode");
    for (const MCPTool tool : tools)
        EXPECT_EQ(fromRawValue<MCPTool>(rawValue(tool)), tool);
    EXPECT_EQ(fromRawValue<MCPTool>("list-contexts"), std::nullopt);
    EXPECT_EQ(fromRawValue<MCPTool>("LIST_CONTEXTS"), std::nullopt);
}

} // namespace
} // namespace quorvel

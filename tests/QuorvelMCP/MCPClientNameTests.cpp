#include "QuorvelMCP/MCPClientName.hpp"

#include "Foundation/Text.hpp"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(MCPClientNameTest, LabelPrefersTheTitleThenTheNameThenMCP)
{
    using Case = std::tuple<std::optional<std::string>, std::optional<std::string>, std::string>;
    for (const auto& [title, name, label] : std::vector<Case> {
             { "   ", "Claude Code", "Claude Code" },
             { "Codex ", "codex-mcp-client", "Codex" },
             { std::nullopt, " claude-ai\n", "claude-ai" },
             { std::nullopt, std::nullopt, "MCP" },
             { "\t", "", "MCP" },
         })
        EXPECT_EQ(MCPClientName::agentLabel(title, name), label);
}

TEST(MCPClientNameTest, LabelLosesControlAndDirectionCharactersAndIsCutTo64Characters)
{
    // A title of nothing but controls and direction marks counts as blank.
    EXPECT_EQ(MCPClientName::agentLabel("\u202E\u2066\x01", "Claude"), "Claude");
    EXPECT_EQ(MCPClientName::agentLabel("Evil\u202Eedoc\u2069 \x1b[31mred\x7f\u0085x\u2028y", std::nullopt),
        "Eviledoc [31mredxy");
    // Characters are grapheme clusters: a family emoji counts once and is never split.
    std::string long_;
    for (int i = 0; i < 70; ++i)
        long_ += "👨‍👩‍👧";
    const std::string label = MCPClientName::agentLabel(long_, std::nullopt);
    EXPECT_EQ(graphemeCount(label), 64u);
    EXPECT_EQ(graphemeClusters(label).back(), "👨‍👩‍👧");
    // A cut that ends in a blank leaves no trailing blank.
    EXPECT_EQ(MCPClientName::agentLabel(std::string(63, 'a') + " b", std::nullopt), std::string(63, 'a'));
}

TEST(MCPClientNameTest, HoldsTheLastNameAndFallsBackToMCP)
{
    MCPClientName clientName;
    EXPECT_EQ(clientName.name(), std::nullopt);
    EXPECT_EQ(clientName.agent(), "MCP");
    clientName.set("Claude Code");
    clientName.set("Codex");
    EXPECT_EQ(clientName.agent(), "Codex");
}

} // namespace
} // namespace quorvel

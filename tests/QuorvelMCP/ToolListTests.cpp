#include "QuorvelMCP/ContextTools.hpp"

#include "Foundation/RawValue.hpp"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

const Json& toolNamed(std::string_view name)
{
    for (const auto& tool : ContextTools::toolList())
        if (tool["name"] == name)
            return tool;
    throw std::runtime_error("no tool " + std::string(name));
}

TEST(ToolListTest, HoldsTheTwentyToolsInTheirOrderOnce)
{
    const Json& list = ContextTools::toolList();
    EXPECT_EQ(&list, &ContextTools::toolList());
    ASSERT_EQ(list.size(), 20u);
    const auto tools = allCases<MCPTool>();
    for (std::size_t index = 0; index < tools.size(); ++index) {
        EXPECT_EQ(list[index]["name"], rawValue(tools[index]));
        EXPECT_EQ(ContextTools::toolIndex(list[index]["name"].get<std::string>()), tools[index]);
        // Nothing but these four members: no title, output schema, icons or _meta.
        EXPECT_EQ(list[index].size(), 4u) << list[index]["name"];
        EXPECT_EQ(list[index]["inputSchema"]["type"], "object");
        EXPECT_FALSE(list[index]["inputSchema"].contains("additionalProperties"));
        EXPECT_EQ(list[index]["annotations"]["openWorldHint"], false);
        EXPECT_FALSE(list[index]["annotations"].contains("title"));
    }
    EXPECT_EQ(ContextTools::toolIndex("List_contexts"), std::nullopt);
    EXPECT_EQ(ContextTools::toolIndex("list_contexts "), std::nullopt);
}

TEST(ToolListTest, HintsFollowWhatEachToolDoes)
{
    const Json readOnly { { "readOnlyHint", true }, { "openWorldHint", false } };
    for (const char* name : { "list_contexts", "list_projects", "get_day_stats", "get_context", "list_activities",
             "list_context_notes", "get_flow_mode" })
        EXPECT_EQ(toolNamed(name)["annotations"], readOnly) << name;
    const auto hints = [](bool destructive, bool idempotent) {
        return Json { { "destructiveHint", destructive }, { "idempotentHint", idempotent },
            { "openWorldHint", false } };
    };
    for (const char* name : { "start_context", "add_context_note" })
        EXPECT_EQ(toolNamed(name)["annotations"], hints(false, false)) << name;
    for (const char* name : { "delete_context", "delete_context_note" })
        EXPECT_EQ(toolNamed(name)["annotations"], hints(true, false)) << name;
    for (const char* name : { "unflag_context", "unflag_session" })
        EXPECT_EQ(toolNamed(name)["annotations"], hints(true, true)) << name;
    for (const char* name : { "reopen_context", "update_context", "close_context", "update_context_note",
             "flag_context", "flag_session", "set_flow_mode" })
        EXPECT_EQ(toolNamed(name)["annotations"], hints(false, true)) << name;
}

TEST(ToolListTest, SchemasNameTheArgumentsTheHandlersRead)
{
    EXPECT_EQ(
        toolNamed("list_projects")["inputSchema"], (Json { { "type", "object" }, { "properties", Json::object() } }));
    EXPECT_EQ(
        toolNamed("get_flow_mode")["inputSchema"], (Json { { "type", "object" }, { "properties", Json::object() } }));
    EXPECT_EQ(toolNamed("add_context_note")["inputSchema"]["required"], Json::array({ "context_id", "text" }));
    EXPECT_EQ(
        toolNamed("update_context")["inputSchema"]["properties"]["project"]["type"], Json::array({ "string", "null" }));
    EXPECT_EQ(toolNamed("list_contexts")["inputSchema"]["properties"]["limit"],
        (Json { { "type", "integer" }, { "minimum", 1 }, { "maximum", 200 },
            { "description", "Maximum count. Defaults to 50." } }));
    EXPECT_EQ(toolNamed("list_activities")["inputSchema"]["properties"]["offset"]["minimum"], 0);
    EXPECT_FALSE(toolNamed("list_activities")["inputSchema"]["properties"]["offset"].contains("maximum"));
    EXPECT_EQ(toolNamed("list_contexts")["inputSchema"]["properties"]["status"]["enum"],
        Json::array({ "open", "closed", "all" }));
    EXPECT_EQ(toolNamed("flag_session")["inputSchema"]["properties"]["session_id"],
        (Json { { "type", "integer" }, { "description", "Session ID" } }));
    for (const char* name : { "flag_context", "unflag_context", "unflag_session" }) {
        const auto description = toolNamed(name)["description"].get<std::string>();
        EXPECT_TRUE(description.ends_with("judgment. ")) << name;
    }
    for (const auto& tool : ContextTools::toolList())
        for (const auto& [key, property] : tool["inputSchema"]["properties"].items()) {
            EXPECT_FALSE(property.contains("default")) << key;
            EXPECT_TRUE(property["description"].is_string()) << key;
        }
}

TEST(ToolListTest, DatesAreInThisComputersTimeZone)
{
    for (const auto& tool : ContextTools::toolList()) {
        EXPECT_EQ(tool["description"].get<std::string>().find("Mac"), std::string::npos) << tool["name"];
        for (const auto& [key, property] : tool["inputSchema"]["properties"].items())
            EXPECT_EQ(property["description"].get<std::string>().find("Mac"), std::string::npos)
                << tool["name"] << "." << key;
    }
    EXPECT_EQ(toolNamed("get_day_stats")["inputSchema"]["properties"]["date"]["description"],
        "A date in this computer's time zone (YYYY-MM-DD). Must be today or earlier. Defaults to today.");
    EXPECT_EQ(toolNamed("flag_context")["inputSchema"]["properties"]["date"]["description"],
        "The day whose sessions and activities are kept with the flag, as a date in this computer's time zone "
        "(YYYY-MM-DD), today or earlier. Defaults to the day of the context's last activity.");
}

} // namespace
} // namespace quorvel

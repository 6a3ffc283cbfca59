#include "QuorvelMCP/MCPServer.hpp"

#include "Foundation/OneShot.hpp"
#include "Foundation/Text.hpp"
#include "QuorvelMCP/JsonNesting.hpp"
#include "tests/support/Coroutines.hpp"

#include <gtest/gtest.h>

#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>

namespace quorvel {
namespace {

// A line too long to read, whose first and last bytes are these: what the transport tells of it.
LineSplitter::Oversized oversizedLine(std::string head, std::string tail)
{
    JsonNesting nesting;
    nesting.feed(head + tail);
    return { std::move(head), std::move(tail), nesting.isClosed(), nesting.topLevelIDs() };
}

class MCPServerTest : public testing::Test {
protected:
    MCPServerTest()
    {
        server = MCPServer::make({ "quorvel", "1.2.3", "Use the tools." }, context.get_executor(),
            [this](std::string message) { sent.push_back(std::move(message)); });
        server->onListTools([] { return Json::array({ { { "name", "echo" } } }); });
        server->onCallTool([this](std::string name, Json arguments) -> boost::asio::awaitable<MCPServer::ToolResult> {
            calls.emplace_back(name, arguments);
            co_return MCPServer::ToolResult { name + ":" + canonicalJson(arguments), name == "fail" };
        });
        server->onInitialize([this](const MCPServer::ClientInfo& client) { clients.push_back(client); });
    }

    // Hands the server one line and returns what it sent back, parsed.
    std::vector<Json> exchange(std::string_view line)
    {
        sent.clear();
        server->receive(line);
        test::runReady(context);
        std::vector<Json> replies;
        for (const auto& message : sent)
            replies.push_back(parseJson(message));
        return replies;
    }

    Json reply(std::string_view line)
    {
        auto replies = exchange(line);
        EXPECT_EQ(replies.size(), 1u) << line;
        return replies.empty() ? Json() : replies.front();
    }

    static std::string initialize(std::string_view version)
    {
        return R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":")" + std::string(version)
            + R"(","capabilities":{},"clientInfo":{"name":"Claude Code","title":"  ","version":"2.0"}}})";
    }

    boost::asio::io_context context;
    std::shared_ptr<MCPServer> server;
    std::vector<std::string> sent;
    std::vector<std::pair<std::string, Json>> calls;
    std::vector<MCPServer::ClientInfo> clients;
};

TEST_F(MCPServerTest, InitializeNegotiatesTheVersionAndDeclaresOnlyTools)
{
    const std::vector<std::pair<std::string, std::string>> versions {
        { "2024-11-05", "2024-11-05" },
        { "2025-03-26", "2025-03-26" },
        { "2025-06-18", "2025-06-18" },
        { "2025-11-25", "2025-06-18" },
        { "1999-01-01", "2025-06-18" },
    };
    for (const auto& [requested, answered] : versions) {
        const Json response = reply(initialize(requested));
        EXPECT_EQ(response["result"]["protocolVersion"], answered) << requested;
    }
    const Json response = reply(initialize("2025-06-18"));
    EXPECT_EQ(response["id"], 1);
    EXPECT_EQ(response["result"]["capabilities"], (Json { { "tools", { { "listChanged", false } } } }));
    EXPECT_EQ(response["result"]["serverInfo"], (Json { { "name", "quorvel" }, { "version", "1.2.3" } }));
    EXPECT_EQ(response["result"]["instructions"], "Use the tools.");
    ASSERT_EQ(clients.size(), 6u);
    EXPECT_EQ(clients.back().name, "Claude Code");
    EXPECT_EQ(clients.back().title, "  ");
    EXPECT_EQ(clients.back().version, "2.0");
}

TEST_F(MCPServerTest, UnreadableClientInfoIsAbsentAndNeverFailsTheHandshake)
{
    using Text = std::optional<std::string>;
    const std::vector<std::tuple<std::string, Text, Text, Text>> cases {
        { "", std::nullopt, std::nullopt, std::nullopt },
        { R"(,"clientInfo":"Claude")", std::nullopt, std::nullopt, std::nullopt },
        { R"(,"clientInfo":{"version":"1"})", std::nullopt, std::nullopt, "1" },
        { R"(,"clientInfo":{"name":7,"title":["x"],"version":null})", std::nullopt, std::nullopt, std::nullopt },
        { R"(,"clientInfo":{"name":"c","title":{},"version":1.5})", "c", std::nullopt, std::nullopt },
    };
    for (const auto& [clientInfo, name, title, version] : cases) {
        clients.clear();
        const Json response
            = reply(R"({"jsonrpc":"2.0","id":"a","method":"initialize","params":{"protocolVersion":"2025-06-18")"
                + clientInfo + "}}");
        EXPECT_EQ(response["result"]["protocolVersion"], "2025-06-18") << clientInfo;
        ASSERT_EQ(clients.size(), 1u) << clientInfo;
        EXPECT_EQ(clients[0].name, name) << clientInfo;
        EXPECT_EQ(clients[0].title, title) << clientInfo;
        EXPECT_EQ(clients[0].version, version) << clientInfo;
    }
}

TEST_F(MCPServerTest, MalformedInitializeParamsAreInvalidParams)
{
    for (const char* line :
        {
            R"({"jsonrpc":"2.0","id":"a","method":"initialize"})",
            R"({"jsonrpc":"2.0","id":"a","method":"initialize","params":{"protocolVersion":7,"clientInfo":{"name":"c","version":"1"}}})",
            R"({"jsonrpc":"2.0","id":"a","method":"initialize","params":[1]})",
        }) {
        const Json response = reply(line);
        EXPECT_EQ(response["id"], "a") << line;
        EXPECT_EQ(response["error"]["code"], -32602) << line;
        EXPECT_FALSE(response["error"]["message"].get<std::string>().empty());
    }
    EXPECT_TRUE(clients.empty());
}

TEST_F(MCPServerTest, ListsAndCallsTools)
{
    EXPECT_EQ(reply(R"({"jsonrpc":"2.0","id":2,"method":"tools/list"})")["result"],
        (Json { { "tools", Json::array({ { { "name", "echo" } } }) } }));
    EXPECT_EQ(reply(R"({"jsonrpc":"2.0","id":3,"method":"tools/list","params":{"cursor":"next"}})")["result"],
        (Json { { "tools", Json::array({ { { "name", "echo" } } }) } }));

    Json response
        = reply(R"({"jsonrpc":"2.0","id":4,"method":"tools/call","params":{"name":"echo","arguments":{"a":"x/y"}}})");
    EXPECT_EQ(response["result"],
        (Json { { "content", Json::array({ { { "type", "text" }, { "text", R"(echo:{"a":"x/y"})" } } }) } }));
    // No arguments, or null, reach the tool as an empty object; the error flag appears only on failure.
    reply(R"({"jsonrpc":"2.0","id":5,"method":"tools/call","params":{"name":"echo"}})");
    reply(
        R"({"jsonrpc":"2.0","id":6,"method":"tools/call","params":{"name":"echo","arguments":null,"_meta":{"progressToken":1}}})");
    response = reply(R"({"jsonrpc":"2.0","id":7,"method":"tools/call","params":{"name":"fail","arguments":{}}})");
    EXPECT_EQ(response["result"]["isError"], true);
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[1].second, Json::object());
    EXPECT_EQ(calls[2].second, Json::object());

    for (const char* line : {
             R"({"jsonrpc":"2.0","id":8,"method":"tools/call"})",
             R"({"jsonrpc":"2.0","id":8,"method":"tools/call","params":{"arguments":{}}})",
             R"({"jsonrpc":"2.0","id":8,"method":"tools/call","params":{"name":"echo","arguments":[1]}})",
         })
        EXPECT_EQ(reply(line)["error"]["code"], -32602) << line;
    EXPECT_EQ(calls.size(), 4u);
}

TEST_F(MCPServerTest, AnswersPingAndRefusesUnknownMethods)
{
    EXPECT_EQ(reply(R"({"jsonrpc":"2.0","id":"p","method":"ping"})"),
        (Json { { "jsonrpc", "2.0" }, { "id", "p" }, { "result", Json::object() } }));
    const Json response = reply(R"({"jsonrpc":"2.0","id":9,"method":"resources/list"})");
    EXPECT_EQ(response["id"], 9);
    EXPECT_EQ(response["error"]["code"], -32601);
    EXPECT_EQ(response["error"]["message"], "Method not found: resources/list");
}

TEST_F(MCPServerTest, NotificationsRepliesAndBlankLinesGetNoAnswer)
{
    for (const char* line : {
             R"({"jsonrpc":"2.0","method":"notifications/initialized"})",
             R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":4}})",
             R"({"jsonrpc":"2.0","method":"tools/call","params":{"name":"echo"}})",
             // A notification is never answered, not even a broken one.
             R"({"jsonrpc":"2.0","method":"notifications/initialized","params":"x"})",
             R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":7})",
             R"({"jsonrpc":"1.0","method":"notifications/initialized"})",
             R"({"method":"notifications/initialized"})",
             R"({"jsonrpc":"2.0","id":1,"result":{}})",
             R"({"jsonrpc":"2.0","id":1,"error":{"code":1,"message":"no"}})",
             "",
             "  \r",
         })
        EXPECT_TRUE(exchange(line).empty()) << line;
    EXPECT_TRUE(calls.empty());
}

TEST_F(MCPServerTest, MalformedMessagesGetClearErrors)
{
    const std::vector<std::tuple<std::string, int, Json>> cases {
        { "{\"jsonrpc\":", -32700, nullptr },
        { "not json", -32700, nullptr },
        { "42", -32600, nullptr },
        { "[]", -32600, nullptr },
        { R"({"id":1,"method":"ping"})", -32600, 1 },
        { R"({"jsonrpc":"1.0","id":1,"method":"ping"})", -32600, 1 },
        { R"({"jsonrpc":"2.0","id":true,"method":"ping"})", -32600, nullptr },
        { R"({"jsonrpc":"2.0","id":null,"method":"ping"})", -32600, nullptr },
        { R"({"jsonrpc":"2.0","id":2,"method":5})", -32600, 2 },
        { R"({"jsonrpc":"2.0","id":2,"method":"ping","params":"x"})", -32600, 2 },
        { R"({"jsonrpc":"2.0","id":2})", -32600, 2 },
        // Without an id and with no string method it is no notification.
        { R"({"jsonrpc":"2.0","method":5,"params":"x"})", -32600, nullptr },
        { R"({"jsonrpc":"2.0"})", -32600, nullptr },
        // A line that breaks after its id is answered with that id, one that breaks before with null.
        { R"({"jsonrpc":"2.0","id":7,"method":"ping","params":{)", -32700, 7 },
        { R"(  {"id":"x-1","method":"tools/call","params":{"name":"echo","arguments":{"a":tru}}})", -32700, "x-1" },
        { R"({"jsonrpc":"2.0","id":{"n":1},"method":"ping",)", -32700, nullptr },
        { R"({"method":"ping","params":{,"id":3})", -32700, nullptr },
        { R"([{"jsonrpc":"2.0","id":1,"method":"ping"},)", -32700, nullptr },
        // Cut inside its id, a number may have lost digits: another request's id, so none.
        { R"({"jsonrpc":"2.0","id":1)", -32700, nullptr },
        { R"({"jsonrpc":"2.0","id" : -2.5e)", -32700, nullptr },
        { R"({"jsonrpc":"2.0","id":"1)", -32700, nullptr },
        { R"({"jsonrpc":"2.0","id":17)", -32700, nullptr },
        { R"({"jsonrpc":"2.0","id":17 )", -32700, 17 },
        { R"({"jsonrpc":"2.0","id":17,)", -32700, 17 },
        { R"({"jsonrpc":"2.0","id":17,"method":"ping","params":{"n":1)", -32700, 17 },
    };
    for (const auto& [line, code, id] : cases) {
        const Json response = reply(line);
        EXPECT_EQ(response["jsonrpc"], "2.0") << line;
        EXPECT_EQ(response["id"], id) << line;
        EXPECT_EQ(response["error"]["code"], code) << line;
        EXPECT_FALSE(response["error"]["message"].get<std::string>().empty()) << line;
    }
    // A line that names its id twice goes by the last, as a JSON parser reads it.
    EXPECT_EQ(reply(R"({"id":"b","jsonrpc":"2.0","id":"s","method":"ping"})")["id"], "s");
    EXPECT_EQ(reply(R"({"id":"b","jsonrpc":"2.0","id":"s","method":"ping",)")["id"], "s");
    EXPECT_EQ(reply(R"({"id":"b","jsonrpc":"2.0","id")")["id"], nullptr);
    // A line too long to read is answered with the id its head names whole, else with the id
    // member that closes it, as clients that write the id last send it.
    const std::string text(64, 'x');
    const std::string call = R"({"jsonrpc":"2.0","method":"tools/call","params":{"name":"echo","arguments":{"a":")";
    for (const auto& [head, tail, id] : std::vector<std::tuple<std::string, std::string, Json>> {
             { R"({"jsonrpc":"2.0","id":23,"method":"tools/call","params":{"arguments":{"a":")" + text, text + R"("}}})", 23 },
             { R"({"jsonrpc":"2.0","method":"tools/call","id":"big","params":{"text":")" + text, text + R"("}})", "big" },
             { R"({"method":"tools/call","params":{"text":")" + text, text + R"("},"jsonrpc":"2.0","id":5})", 5 },
             { call + text, text + R"("}},"jsonrpc":"2.0" , "id" : "a\"b\\"  } )", "a\"b\\" },
             // Another member last, an id inside the arguments, one in a string, one of the wrong kind.
             { call + text, text + R"("}},"id":5,"jsonrpc":"2.0"})", nullptr },
             { call + text, text + R"(","id":5}}})", nullptr },
             { call + text, text + R"(\",\"id\":5}"}})", nullptr },
             { call + text, text + R"("}},"id":true})", nullptr },
             { call + text, text + R"("}},"id":[5]})", nullptr },
             // A numeric id at the very end of the head may have been cut.
             { R"({"jsonrpc":"2.0","method":"tools/call","id":23)", text, nullptr },
             { "[" + call + text, text + R"("}},"id":5}])", nullptr },
             // A line that names its id twice goes by the last, as when it is parsed whole; an
             // id between head and tail may be that one, so neither end's stands alone.
             { R"({"id":"b","jsonrpc":"2.0","id":"s","method":"tools/call","params":{"text":")" + text, text + R"("}})", "s" },
             { R"({"id":"b","jsonrpc":"2.0","method":"tools/call","params":{"text":")" + text, text + R"("},"id":"s"})", "s" },
             { R"({"id":"b","jsonrpc":"2.0","method":"tools/call","params":{"text":")" + text, text + R"("},"id":"s","x":1})", nullptr },
             { R"({"id":"b","jsonrpc":"2.0","method":"tools/call","params":{"text":")" + text, text + R"("},"\u0069d":"s","x":1})", nullptr },
             { R"({"jsonrpc":"2.0","id":"b","method":"tools/call","id")", text + R"(","params":{}})", nullptr },
         }) {
        sent.clear();
        server->receiveOversized(4194304, oversizedLine(head, tail));
        test::runReady(context);
        ASSERT_EQ(sent.size(), 1u) << tail;
        EXPECT_EQ(parseJson(sent[0])["error"]["code"], -32600) << tail;
        EXPECT_EQ(parseJson(sent[0])["id"], id) << tail;
    }
    // A line cut short: the member that ends it closes an object inside the request, whose own id
    // is unknown. Its head's id stands all the same.
    for (const auto& [head, id] : std::vector<std::pair<std::string, Json>> { { call + text, nullptr },
             { R"({"jsonrpc":"2.0","id":23,"method":"tools/call","params":{"arguments":{"a":")" + text, 23 } }) {
        sent.clear();
        server->receiveOversized(4194304, oversizedLine(head, text + R"(","id":5})"));
        test::runReady(context);
        ASSERT_EQ(sent.size(), 1u) << head;
        EXPECT_EQ(parseJson(sent[0])["id"], id) << head;
    }
}

TEST_F(MCPServerTest, DeeplyNestedLinesGetAParseErrorAndTheNextLineIsAnswered)
{
    for (const auto& [open, close] : { std::pair("[", "]"), std::pair("{\"a\":", "}") }) {
        std::string arguments = "{\"a\":";
        for (int level = 0; level < 100000; ++level)
            arguments += open;
        arguments += "1";
        for (int level = 0; level < 100000; ++level)
            arguments += close;
        arguments += "}";
        const Json response = reply(
            R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"echo","arguments":)" + arguments + "}}");
        EXPECT_EQ(response["id"], 1);
        EXPECT_EQ(response["error"]["code"], -32700);
        EXPECT_EQ(reply(R"({"jsonrpc":"2.0","id":2,"method":"ping"})")["result"], Json::object());
    }
    EXPECT_TRUE(calls.empty());
}

TEST_F(MCPServerTest, ALineWithANulByteIsNotJson)
{
    using namespace std::string_literals;
    const std::vector<std::pair<std::string, Json>> cases {
        { R"({"jsonrpc":"2.0","id":1,"method":"ping"})"s + '\0' + R"({"jsonrpc":"2.0","id":2,"method":"ping"})", 1 },
        { R"({"jsonrpc":"2.0","id":1,"method":"ping"})"s + '\0' + "garbage", 1 },
        { R"({"jsonrpc":"2.0","method":"ping","id")"s + '\0' + R"(:1})", nullptr },
    };
    for (const auto& [line, id] : cases) {
        const Json response = reply(line);
        EXPECT_EQ(response["id"], id);
        EXPECT_EQ(response["error"]["code"], -32700);
    }
}

TEST_F(MCPServerTest, AnUnpairedSurrogateEscapeReadsAsTheReplacementCharacter)
{
    const std::vector<std::pair<std::string, std::string>> cases {
        { R"(Cut \ud83d)", "Cut \uFFFD" },
        { R"(\ude00 low)", "\uFFFD low" },
        { R"(\uD83D\u0041)", "\uFFFDA" },
        { R"(\ud83d\ud83d\ude00)", "\uFFFD\U0001F600" },
        { R"(Whole \ud83d\ude00)", "Whole \U0001F600" },
        { R"(Text \\ud83d)", R"(Text \ud83d)" },
    };
    for (const auto& [escaped, text] : cases) {
        calls.clear();
        const Json response = reply(R"({"method":"tools/call","params":{"name":"echo","arguments":{"name":")" + escaped
            + R"("}},"jsonrpc":"2.0","id":9})");
        EXPECT_EQ(response["id"], 9) << escaped;
        EXPECT_TRUE(response.contains("result")) << escaped;
        ASSERT_EQ(calls.size(), 1u) << escaped;
        EXPECT_EQ(calls[0].second["name"], text) << escaped;
    }
    // Outside strings nothing is read as an escape.
    EXPECT_EQ(reply(R"({"jsonrpc":"2.0","id":3,"method":"ping"} \ud83d)")["error"]["code"], -32700);
}

TEST_F(MCPServerTest, ACancelledRequestRunsToItsEndButIsNotAnswered)
{
    std::vector<OneShot<void>> releases;
    server->onCallTool([&](std::string name, Json) -> boost::asio::awaitable<MCPServer::ToolResult> {
        calls.emplace_back(name, Json::object());
        co_await awaitOneShot<void>([&](OneShot<void> shot) { releases.push_back(shot); });
        co_return MCPServer::ToolResult { name };
    });
    const auto call = [](const char* id) {
        return std::string(R"({"jsonrpc":"2.0","id":)") + id + R"(,"method":"tools/call","params":{"name":"slow"}})";
    };
    EXPECT_TRUE(exchange(call("1")).empty());
    EXPECT_TRUE(exchange(call("\"two\"")).empty());
    EXPECT_TRUE(exchange(call("3")).empty());
    for (const char* cancel : {
             R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":1,"reason":"timed out"}})",
             R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":"two"}})",
             // Ids of nothing running, and unreadable ones, change nothing.
             R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":"3"}})",
             R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":99}})",
             R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{}})",
         })
        EXPECT_TRUE(exchange(cancel).empty()) << cancel;

    sent.clear();
    ASSERT_EQ(releases.size(), 3u);
    for (auto& release : releases)
        release.resume();
    releases.clear();
    test::runReady(context);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(parseJson(sent[0])["id"], 3);
    EXPECT_EQ(calls.size(), 3u);

    // The id is free again: a new request under it is answered, and a late cancellation is ignored.
    EXPECT_TRUE(exchange(call("1")).empty());
    ASSERT_EQ(releases.size(), 1u);
    releases.front().resume();
    releases.clear();
    test::runReady(context);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(parseJson(sent[0])["id"], 1);
    EXPECT_TRUE(exchange(R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":1}})").empty());
}

TEST_F(MCPServerTest, BatchGetsOneArrayOfTheRequestsAnswers)
{
    const auto replies = exchange(R"([{"jsonrpc":"2.0","id":1,"method":"ping"},)"
                                  R"({"jsonrpc":"2.0","method":"notifications/initialized"},)"
                                  R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"echo"}},)"
                                  R"(17])");
    ASSERT_EQ(replies.size(), 1u);
    const Json& batch = replies[0];
    ASSERT_TRUE(batch.is_array());
    ASSERT_EQ(batch.size(), 3u);
    EXPECT_EQ(batch[0]["id"], 1);
    EXPECT_EQ(batch[1]["id"], 2);
    EXPECT_EQ(batch[2]["error"]["code"], -32600);
    // A batch of notifications only is not answered.
    EXPECT_TRUE(exchange(R"([{"jsonrpc":"2.0","method":"notifications/initialized"}])").empty());
}

TEST_F(MCPServerTest, ResponsesAreCompactWithSortedKeysAndPlainSlashes)
{
    sent.clear();
    server->receive(
        R"({"jsonrpc":"2.0","id":4,"method":"tools/call","params":{"name":"echo","arguments":{"url":"a/b"}}})");
    test::runReady(context);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(
        sent[0], R"({"id":4,"jsonrpc":"2.0","result":{"content":[{"text":"echo:{\"url\":\"a/b\"}","type":"text"}]}})");
}

TEST_F(MCPServerTest, AnswersCarryNoDirectionControlsButInTheIdsTheClientMatches)
{
    // The nine embeddings, overrides and isolates; the marks (U+200E, U+200F) reorder nothing and stay.
    const std::string controls = "\u202A\u202B\u202C\u202D\u202E\u2066\u2067\u2068\u2069";
    const std::string head = R"({"jsonrpc":"2.0","id":"\u202E7","method":)";
    // A line, and the text its answer shows (none: only that it holds no control).
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases {
        { head + R"("tools/call","params":{"name":"echo","arguments":{"t":")" + controls + "a\u200Fb\"}}}",
            "echo:{\"t\":\"a\u200Fb\"}" },
        { head + R"("tools/call","params":{"name":"fail)" + controls + "\"}}", "fail:{}" },
        { head + R"("x)" + controls + "y\"}", "Method not found: xy" },
        { head + controls + "}", std::nullopt }, // the parse error quotes what it read
    };
    for (const auto& [line, text] : cases) {
        const Json response = reply(line);
        EXPECT_EQ(response["id"], "\u202E7") << line;
        const auto shown = (response.contains("error") ? response["error"]["message"]
                                                       : response["result"]["content"][0]["text"])
                               .get<std::string>();
        if (text) {
            EXPECT_EQ(shown, *text) << line;
        }
        EXPECT_EQ(shown, withoutDirectionalFormatting(shown)) << line;
    }
}

TEST_F(MCPServerTest, CompletesOnceTheInputEndedAndEveryRequestIsAnswered)
{
    std::optional<OneShot<void>> release;
    server->onCallTool([&](std::string, Json) -> boost::asio::awaitable<MCPServer::ToolResult> {
        co_await awaitOneShot<void>([&](OneShot<void> shot) { release = shot; });
        co_return MCPServer::ToolResult { "done" };
    });
    server->receive(R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"slow"}})");
    test::runReady(context);
    server->endOfInput();

    bool completed = false;
    auto waiting = [&]() -> boost::asio::awaitable<void> {
        co_await server->completion();
        completed = true;
    };
    boost::asio::co_spawn(context, waiting(), boost::asio::detached);
    test::runReady(context);
    EXPECT_FALSE(completed);
    EXPECT_TRUE(sent.empty());

    ASSERT_TRUE(release);
    release->resume();
    release.reset();
    test::runReady(context);
    EXPECT_TRUE(completed);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(parseJson(sent[0])["result"]["content"][0]["text"], "done");
}

} // namespace
} // namespace quorvel

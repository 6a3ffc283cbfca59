// quorvel-mcp reads whatever its client writes to its standard input: the lines of any bytes, cut
// wherever the pipe cuts them, reach the server as its transport hands them over, and every
// tools/call's arguments go through the argument readers the tools use.
//
// The input's first byte sets the longest line (1 to 128 bytes, so the oversized path is reached
// too), its second the size of the pieces the bytes are fed in; the rest is the stream.
//
// Promises kept: the pieces do not depend on how the stream was cut; every answer is a JSON-RPC
// 2.0 response whose texts carry no direction control; an answer to a line too long to read
// names the request's own id or none, never another; a reader fails only with ToolError, and
// what it gives keeps its rules.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/io_context.hpp>

#include "ContextCore/Records/ProjectRecord.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Foundation/Json.hpp"
#include "Foundation/Text.hpp"
#include "Foundation/Utf8.hpp"
#include "QuorvelMCP/JsonRpc.hpp"
#include "QuorvelMCP/LineSplitter.hpp"
#include "QuorvelMCP/MCPServer.hpp"
#include "QuorvelMCP/ToolArguments.hpp"
#include "QuorvelMCP/ToolError.hpp"
#include "tests/fuzz/FuzzRequire.hpp"

namespace {

using namespace quorvel;
namespace Args = ToolArguments;

template <class Read> void tolerateToolError(Read read)
{
    try {
        read();
    } catch (const ToolError&) {
    }
}

bool isShownWithoutControls(const std::string& text)
{
    return withoutDirectionalFormatting(text) == validUtf8(text);
}

// Every reader a tool uses, over one call's arguments.
void readArguments(const Json& arguments)
{
    static const AppCalendar calendar("en_US", "Europe/Berlin");
    const Date today = calendar.startOfDay(Date(1717408800)); // 3 June 2024
    static constexpr std::string_view statuses[] { "open", "closed", "all" };
    const std::vector<ProjectRecord> projects { { .id = 4, .name = "Website" }, { .id = 9, .name = " Spaced " } };

    for (const auto& member : arguments.items()) {
        const std::string& key = member.key();
        tolerateToolError([&] { Args::stringArgument(arguments, key); });
        tolerateToolError([&] {
            const auto text = Args::textArgument(arguments, key);
            require(!text || isShownWithoutControls(*text));
        });
        tolerateToolError([&] { Args::integerArgument(arguments, key); });
        tolerateToolError([&] { Args::requiredIntegerArgument(arguments, key); });
        tolerateToolError([&] { Args::boolArgument(arguments, key); });
        tolerateToolError([&] { Args::choiceArgument(arguments, key, statuses); });
        tolerateToolError([&] {
            if (const auto day = Args::dayArgument(arguments, key, calendar, today))
                require(*day <= today && calendar.startOfDay(*day) == *day && Args::nextDay(*day, calendar) > *day);
        });
    }
    tolerateToolError([&] {
        if (const auto name = Args::nameArgument(arguments))
            require(!name->empty() && trimmingWhitespaceAndNewlines(*name) == *name && isShownWithoutControls(*name));
    });
    tolerateToolError([&] { Args::productivityArgument(arguments); });
    tolerateToolError([&] {
        const auto limit = Args::limitArgument(arguments, 50);
        require(limit >= 1 && limit <= Args::maxLimit);
    });
    tolerateToolError([&] {
        const auto project = Args::projectArgument(arguments, [&] { return projects; });
        require(!project || !*project || **project == 4 || **project == 9);
    });
    tolerateToolError([&] {
        if (const auto period = Args::dateRange(arguments, calendar, today))
            require(period->start < period->end && period->end <= Args::nextDay(today, calendar));
    });
}

boost::asio::awaitable<MCPServer::ToolResult> callTool(std::string name, Json arguments)
{
    readArguments(arguments);
    co_return MCPServer::ToolResult { name, name.empty() };
}

// The lines of the stream as the standard-input transport means them: "\n" ends one and a "\r"
// at its end goes; a last line without "\n" counts when it is not empty.
std::vector<std::string> linesOf(std::string_view stream)
{
    std::vector<std::string> lines;
    while (!stream.empty()) {
        const auto end = stream.find('\n');
        std::string line(stream.substr(0, end));
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        if (end == std::string_view::npos)
            break;
        stream.remove_prefix(end + 1);
    }
    return lines;
}

// Whether an id that the answer to a line too long to read names is the line's own, or none: of a
// line that is JSON, the id at its top when that is one; of any other, whichever its head reads.
bool isOwnID(const Json& id, const std::string& line)
{
    if (id.is_null())
        return true;
    const auto parsed = JsonRpc::parse(line);
    const Json* message = std::get_if<Json>(&parsed);
    if (!message)
        return true;
    if (!message->is_object())
        return false;
    const auto own = message->find("id");
    return own != message->end() && *own == id;
}

void checkResponse(const Json& response)
{
    require(response.is_object() && response.value("jsonrpc", "") == "2.0" && response.contains("id"));
    require(response.contains("result") != response.contains("error"));
    Json shown = response;
    shown.erase("id");
    require(isShownWithoutControls(canonicalJson(shown)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::size_t maxLength = 1 + data[0] % 128;
    const std::size_t pieceSize = 1 + data[1];
    const std::string_view stream(reinterpret_cast<const char*>(data) + 2, size - 2);

    LineSplitter whole(maxLength), cut(maxLength);
    auto pieces = whole.feed(stream);
    for (auto& piece : whole.finish())
        pieces.push_back(std::move(piece));
    std::vector<LineSplitter::Piece> cutPieces;
    for (std::size_t offset = 0; offset < stream.size(); offset += pieceSize)
        for (auto& piece : cut.feed(stream.substr(offset, pieceSize)))
            cutPieces.push_back(std::move(piece));
    for (auto& piece : cut.finish())
        cutPieces.push_back(std::move(piece));
    require(pieces == cutPieces);
    const auto lines = linesOf(stream);
    require(pieces.size() == lines.size());

    boost::asio::io_context context;
    std::vector<std::string> sent;
    const auto server = MCPServer::make({ "quorvel", "1", "Use the tools." }, context.get_executor(),
        [&](std::string message) { sent.push_back(std::move(message)); });
    server->onListTools([] { return Json::array({ { { "name", "echo" } } }); });
    server->onCallTool(callTool);

    for (std::size_t index = 0; index < pieces.size(); ++index) {
        sent.clear();
        if (const auto* line = std::get_if<LineSplitter::Line>(&pieces[index])) {
            require(line->text == lines[index]);
            server->receive(line->text);
        } else {
            const auto& oversized = std::get<LineSplitter::Oversized>(pieces[index]);
            require(lines[index].size() > maxLength && oversized.head == lines[index].substr(0, maxLength));
            require(lines[index].ends_with(oversized.tail) && oversized.tail.size() <= LineSplitter::tailLength);
            require(isOwnID(JsonRpc::idOfOversized(oversized.head, oversized.tail, oversized.closed, oversized.ids), lines[index]));
            server->receiveOversized(maxLength, oversized);
        }
        context.run();
        context.restart();
        for (const auto& message : sent) {
            const Json response = parseJson(message);
            if (response.is_array()) {
                for (const auto& each : response)
                    checkResponse(each);
            } else {
                checkResponse(response);
            }
        }
    }
    server->endOfInput();
    context.run();
    return 0;
}

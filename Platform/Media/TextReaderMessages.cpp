#include "Platform/Media/TextReaderMessages.hpp"

#include <nlohmann/json.hpp>

#include "Foundation/Json.hpp"

namespace quorvel::textReader {
namespace {

// A side of a picture larger than any screen's is no picture of ours.
constexpr int largestSide = 1 << 15;

} // namespace

std::string encode(const Request& request)
{
    return Json { { "width", request.width }, { "height", request.height }, { "models", request.models } }.dump();
}

std::optional<Request> decodeRequest(std::string_view line)
{
    try {
        const Json value = Json::parse(line);
        Request request { value.at("width").get<int>(), value.at("height").get<int>(),
            value.at("models").get<std::vector<std::string>>() };
        if (request.width <= 0 || request.height <= 0 || request.width > largestSide || request.height > largestSide)
            return std::nullopt;
        return request;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::vector<std::string> arguments(std::chrono::seconds rest, const std::string& subsystem)
{
    return { "--rest", std::to_string(rest.count()), "--subsystem", subsystem };
}

std::optional<Arguments> parseArguments(const std::vector<std::string>& arguments)
{
    if (arguments.size() != 4 || arguments[0] != "--rest" || arguments[2] != "--subsystem")
        return std::nullopt;
    try {
        std::size_t end = 0;
        const long long seconds = std::stoll(arguments[1], &end);
        if (end != arguments[1].size() || seconds < 1)
            return std::nullopt;
        return Arguments { std::chrono::seconds(seconds), arguments[3] };
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string readyLine()
{
    return Json { { "ready", true } }.dump();
}

bool isReady(std::string_view line)
{
    try {
        return Json::parse(line).at("ready").get<bool>();
    } catch (const std::exception&) {
        return false;
    }
}

std::string textReply(const std::string& text)
{
    // A model may read bytes that are no UTF-8; they are replaced rather than lose the line.
    return Json { { "text", text } }.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string decodeTextReply(std::string_view line)
{
    try {
        return Json::parse(line).at("text").get<std::string>();
    } catch (const nlohmann::json::exception& error) {
        throw JsonError(std::string("a reply of the screen-text reader that is no text: ") + error.what());
    }
}

} // namespace quorvel::textReader

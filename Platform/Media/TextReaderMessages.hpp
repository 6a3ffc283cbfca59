#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the screen-text recognizer and its reader process (quorvel-text-reader) say to each other
// over their socket: one JSON object a line. The process first says it is ready; then each
// request, a line followed by the picture's gray bytes, gets one reply with the text.
namespace quorvel::textReader {

// A picture to read: width × height gray bytes follow the request's line.
struct Request {
    int width = 0;
    int height = 0;
    std::vector<std::string> models; // the one to try first first ("eng", "kor")

    bool operator==(const Request&) const = default;
};

std::string encode(const Request& request);
// None for a line that is no request, or one of a picture no screen has.
std::optional<Request> decodeRequest(std::string_view line);

// The program's arguments: "--rest", its rest in seconds (it ends once it has read nothing for
// that long), and "--subsystem", the subsystem its log lines carry; none for arguments that say no
// rest of a second or more.
std::vector<std::string> arguments(std::chrono::seconds rest, const std::string& subsystem);
struct Arguments {
    std::chrono::seconds rest;
    std::string subsystem;
};
std::optional<Arguments> parseArguments(const std::vector<std::string>& arguments);

std::string readyLine();
bool isReady(std::string_view line);

std::string textReply(const std::string& text);
// Throws JsonError for a line that is no such reply.
std::string decodeTextReply(std::string_view line);

} // namespace quorvel::textReader

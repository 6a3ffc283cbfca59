#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// The command line of a desktop entry's Exec key, by the Desktop Entry rules: an argument that
// holds a reserved character is quoted in double quotes, inside which '"', '`', '$' and '\' take a
// backslash; a literal '%' is written "%%"; and the whole value then takes the escapes of every
// string value ("\\" for a backslash, "\n", "\t", "\r"). No field codes are written or expanded.
class DesktopExec {
public:
    DesktopExec() = delete;

    // The Exec value (as written in the file) that runs exactly these arguments.
    static std::string value(const std::vector<std::string>& arguments);
    // The arguments of an Exec value as written in the file; none when its quoting is broken
    // (an unterminated quote, a lone backslash) or it holds no argument.
    static std::optional<std::vector<std::string>> arguments(std::string_view value);
    // The arguments that start the entry's program without files or URLs: as arguments(), with
    // every field code ("%f", "%U", "%i", "%c", "%k", ...) taken out, and an argument that held
    // nothing but field codes left out. "%%" stays a literal '%'.
    static std::optional<std::vector<std::string>> launchArguments(std::string_view value);

    // A string value's escapes, both ways. Unescaping keeps an unknown escape as it stands.
    static std::string escapeString(std::string_view text);
    static std::string unescapeString(std::string_view value);

private:
    static std::optional<std::vector<std::string>> parse(std::string_view value, bool dropsFieldCodes);
};

} // namespace quorvel

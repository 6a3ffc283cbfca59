#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// The operating system's identification, os-release(5): lines of NAME=value, values possibly
// quoted. Read from /etc/os-release, else /usr/lib/os-release.
struct OSRelease {
    OSRelease() = delete;

    // The file's text; empty when neither file can be read.
    static std::string text();
    // The value of the last line that sets `name`, quotes and backslash escapes removed; none
    // when no line sets it.
    static std::optional<std::string> field(std::string_view text, std::string_view name);
};

} // namespace quorvel

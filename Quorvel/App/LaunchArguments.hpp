#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// The main app's command line.
struct LaunchArguments {
    static constexpr std::string_view showContextPrefix = "--show-context=";

    // The context of the first argument (the program path included) that begins with
    // "--show-context=": the rest as a signed 64-bit decimal (an optional "+" or "-", then digits
    // only). None when there is no such argument or the first one's value does not read.
    static std::optional<std::int64_t> showContext(const std::vector<std::string>& arguments);
    // A signed 64-bit decimal as above.
    static std::optional<std::int64_t> contextID(std::string_view text);
};

} // namespace quorvel

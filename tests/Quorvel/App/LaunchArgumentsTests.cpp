#include "Quorvel/App/LaunchArguments.hpp"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(LaunchArguments, OnlyTheFirstShowContextArgumentCountsAndMustBeA64BitNumber)
{
    struct Case {
        std::vector<std::string> arguments;
        std::optional<std::int64_t> contextID;
    };
    const std::vector<Case> cases {
        { { "/opt/Quorvel/bin/quorvel", "--show-context=42" }, 42 },
        { { "quorvel", "--show-context=+42" }, 42 },
        { { "quorvel", "--show-context=-3" }, -3 },
        { { "quorvel", "--show-context=9223372036854775807" }, INT64_MAX },
        { { "quorvel", "--show-context=9223372036854775808" }, std::nullopt },
        { { "quorvel", "--show-context=" }, std::nullopt },
        { { "quorvel", "--show-context=abc" }, std::nullopt },
        { { "quorvel", "--show-context=4 2" }, std::nullopt },
        { { "quorvel", "--show-context=+-4" }, std::nullopt },
        { { "quorvel", "--show-context=x", "--show-context=5" }, std::nullopt },
        { { "quorvel", "--show-context=5", "--show-context=6" }, 5 },
        { { "--show-context=8" }, 8 },
        { { "quorvel", "--show-contexts=5" }, std::nullopt },
    };
    for (const auto& [arguments, contextID] : cases)
        EXPECT_EQ(LaunchArguments::showContext(arguments), contextID) << arguments.back();
}

} // namespace
} // namespace quorvel

#include <gtest/gtest.h>

#include "ContextCore/Reporting/ErrorReporting.hpp"

namespace quorvel {
namespace {

TEST(ErrorReportingTest, MaskingTheHomeFolder)
{
    struct Case {
        std::string text;
        std::string home;
        std::string masked;
    };
    const Case cases[] = {
        { "/home/a/x", "/home/a/", "~/x" },
        { "/home/a/x", "/home/a", "~/x" },
        { "/home/a", "/home/a/", "~" },
        { "/home/ab/x", "/home/a/", "/home/ab/x" },
        { "/usr/lib/libc.so.6", "/home/a", "/usr/lib/libc.so.6" },
        { "/home/a/x and /home/a/y/z", "/home/a", "~/x and ~/y/z" },
        { "copied from /home/a", "/home/a", "copied from /home/a" },
        { "/home/a/x", "", "/home/a/x" },
        { "/home/a/x", "/", "/home/a/x" },
        { "", "/home/a", "" },
    };
    for (const auto& [text, home, masked] : cases)
        EXPECT_EQ(ErrorReporting::maskHomeDirectory(text, home), masked) << text << " in " << home;
}

} // namespace
} // namespace quorvel

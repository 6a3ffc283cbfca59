#include <utility>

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

TEST(ErrorReportingTest, ChannelOfTheBundleIdentifier)
{
    using Channel = ErrorReporting::Channel;
    const std::pair<std::string, Channel> cases[] = {
        { "co.brenlow.quorvel.dev", Channel::dev },
        { "co.brenlow.quorvel.preview", Channel::preview },
        { "co.brenlow.quorvel", Channel::prod },
        { "co.brenlow.quorvel.previewer", Channel::prod },
        { "co.brenlow.quorvel.dev.preview", Channel::preview },
        { "", Channel::prod },
    };
    for (const auto& [identifier, channel] : cases)
        EXPECT_EQ(ErrorReporting::channel(identifier), channel) << identifier;
}

TEST(ErrorReportingTest, ConfigurationOnlyWithADsnOutsideDevBuilds)
{
    using Channel = ErrorReporting::Channel;
    const std::string dsn = "https://key@reports.example/7";
    EXPECT_EQ(ErrorReporting::configuration(Channel::preview, dsn, true),
        (ErrorReporting::Configuration { dsn, "preview", 1.0 }));
    EXPECT_EQ(ErrorReporting::configuration(Channel::prod, dsn, true),
        (ErrorReporting::Configuration { dsn, "prod", 0.2 }));
    EXPECT_EQ(ErrorReporting::configuration(Channel::dev, dsn, true), std::nullopt);
    EXPECT_EQ(ErrorReporting::configuration(Channel::prod, dsn, false), std::nullopt);
    EXPECT_EQ(ErrorReporting::configuration(Channel::prod, std::nullopt, true), std::nullopt);
    EXPECT_EQ(ErrorReporting::configuration(Channel::prod, std::string(), true), std::nullopt);
}

} // namespace
} // namespace quorvel

#include "CapturePolicy/BlocklistAddition.hpp"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using List = std::vector<std::string>;
using Kind = BlocklistAddition::Kind;

TEST(BlocklistAddition, ForApp)
{
    EXPECT_EQ(BlocklistAddition::forApp("com.Example.App", { "com.example.app" }),
        (BlocklistAddition { Kind::listed, "com.example.app" }));
    EXPECT_EQ(BlocklistAddition::forApp("com.Example.App", {}), (BlocklistAddition { Kind::add, "com.Example.App" }));
    EXPECT_EQ(BlocklistAddition::forApp("com.example.app", { "com.example.app.helper", "COM.EXAMPLE.APP" }),
        (BlocklistAddition { Kind::listed, "COM.EXAMPLE.APP" }));
}

TEST(BlocklistAddition, ForSite)
{
    struct Case {
        std::string host;
        List stored;
        std::optional<BlocklistAddition> expected;
    };
    const std::vector<Case> cases {
        { "www.example.com", {}, BlocklistAddition { Kind::add, "example.com" } },
        { "WWW.Example.COM.", {}, BlocklistAddition { Kind::add, "example.com" } },
        { "www.www.example.com", {}, BlocklistAddition { Kind::add, "www.example.com" } },
        { "www.example.com", { "www.example.com" }, BlocklistAddition { Kind::listed, "www.example.com" } },
        { "example.com", { "Example.COM" }, BlocklistAddition { Kind::listed, "Example.COM" } },
        { "example.com", { "example.com." }, BlocklistAddition { Kind::listed, "example.com." } },
        { "mail.example.com", { "example.com" }, BlocklistAddition { Kind::covered, "example.com" } },
        { "mail.example.com", { "Example.Com." }, BlocklistAddition { Kind::covered, "Example.Com." } },
        { "example.com", { "mail.example.com" }, BlocklistAddition { Kind::add, "example.com" } },
        { "intranet", {}, std::nullopt },
        { "exa mple.com", {}, std::nullopt },
        { "www.", {}, std::nullopt },
        { "10.0.0.1", {}, BlocklistAddition { Kind::add, "10.0.0.1" } },
        // An earlier pass wins over a later one, whatever the order of the list.
        { "mail.example.com", { "example.com", "mail.example.com" },
            BlocklistAddition { Kind::listed, "mail.example.com" } },
        { "mail.example.com", { "mail.example.com", "example.com" },
            BlocklistAddition { Kind::listed, "mail.example.com" } },
        { "www.example.com", { "example.org", "www.example.com", "EXAMPLE.com" },
            BlocklistAddition { Kind::listed, "EXAMPLE.com" } },
    };
    for (const Case& testCase : cases)
        EXPECT_EQ(BlocklistAddition::forSite(testCase.host, testCase.stored), testCase.expected) << testCase.host;
}

TEST(BlocklistAddition, Applied)
{
    const BlocklistAddition addition { Kind::add, "example.com" };
    EXPECT_EQ(addition.applied({ "EXAMPLE.com" }), List { "EXAMPLE.com" });
    EXPECT_EQ(addition.applied({ "a.example" }), (List { "a.example", "example.com" }));
    EXPECT_EQ(addition.applied({}), List { "example.com" });
    EXPECT_EQ((BlocklistAddition { Kind::listed, "x.example" }).applied({ "a.example" }), List { "a.example" });
    EXPECT_EQ((BlocklistAddition { Kind::covered, "x.example" }).applied({ "a.example" }), List { "a.example" });
}

} // namespace
} // namespace quorvel

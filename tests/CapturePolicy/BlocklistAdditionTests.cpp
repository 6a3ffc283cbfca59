#include "CapturePolicy/BlocklistAddition.hpp"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using List = std::vector<std::string>;
using AdditionKind = BlocklistAddition::Kind;

TEST(BlocklistAddition, ForApp)
{
    EXPECT_EQ(BlocklistAddition::forApp("com.Example.App", { "com.example.app" }),
        (BlocklistAddition { AdditionKind::listed, "com.example.app" }));
    EXPECT_EQ(BlocklistAddition::forApp("com.Example.App", {}), (BlocklistAddition { AdditionKind::add, "com.Example.App" }));
    EXPECT_EQ(BlocklistAddition::forApp("com.example.app", { "com.example.app.helper", "COM.EXAMPLE.APP" }),
        (BlocklistAddition { AdditionKind::listed, "COM.EXAMPLE.APP" }));
}

TEST(BlocklistAddition, ForSite)
{
    struct Case {
        std::string host;
        List stored;
        std::optional<BlocklistAddition> expected;
    };
    const std::vector<Case> cases {
        { "www.example.com", {}, BlocklistAddition { AdditionKind::add, "example.com" } },
        { "WWW.Example.COM.", {}, BlocklistAddition { AdditionKind::add, "example.com" } },
        { "www.www.example.com", {}, BlocklistAddition { AdditionKind::add, "www.example.com" } },
        { "www.example.com", { "www.example.com" }, BlocklistAddition { AdditionKind::listed, "www.example.com" } },
        { "example.com", { "Example.COM" }, BlocklistAddition { AdditionKind::listed, "Example.COM" } },
        { "example.com", { "example.com." }, BlocklistAddition { AdditionKind::listed, "example.com." } },
        { "mail.example.com", { "example.com" }, BlocklistAddition { AdditionKind::covered, "example.com" } },
        { "mail.example.com", { "Example.Com." }, BlocklistAddition { AdditionKind::covered, "Example.Com." } },
        { "example.com", { "mail.example.com" }, BlocklistAddition { AdditionKind::add, "example.com" } },
        { "intranet", {}, std::nullopt },
        { "exa mple.com", {}, std::nullopt },
        { "www.", {}, std::nullopt },
        { "10.0.0.1", {}, BlocklistAddition { AdditionKind::add, "10.0.0.1" } },
        // An earlier pass wins over a later one, whatever the order of the list.
        { "mail.example.com", { "example.com", "mail.example.com" },
            BlocklistAddition { AdditionKind::listed, "mail.example.com" } },
        { "mail.example.com", { "mail.example.com", "example.com" },
            BlocklistAddition { AdditionKind::listed, "mail.example.com" } },
        { "www.example.com", { "example.org", "www.example.com", "EXAMPLE.com" },
            BlocklistAddition { AdditionKind::listed, "EXAMPLE.com" } },
    };
    for (const Case& testCase : cases)
        EXPECT_EQ(BlocklistAddition::forSite(testCase.host, testCase.stored), testCase.expected) << testCase.host;
}

TEST(BlocklistAddition, Applied)
{
    const BlocklistAddition addition { AdditionKind::add, "example.com" };
    EXPECT_EQ(addition.applied({ "EXAMPLE.com" }), List { "EXAMPLE.com" });
    EXPECT_EQ(addition.applied({ "a.example" }), (List { "a.example", "example.com" }));
    EXPECT_EQ(addition.applied({}), List { "example.com" });
    EXPECT_EQ((BlocklistAddition { AdditionKind::listed, "x.example" }).applied({ "a.example" }), List { "a.example" });
    EXPECT_EQ((BlocklistAddition { AdditionKind::covered, "x.example" }).applied({ "a.example" }), List { "a.example" });
}

} // namespace
} // namespace quorvel

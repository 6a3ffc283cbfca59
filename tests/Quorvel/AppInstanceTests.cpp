#include "Quorvel/AppInstance.hpp"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(AppInstance, EachInstallationHasANameOfItsOwnThatTheBusTakes)
{
    const auto first = AppInstance::busName("co.brenlow.quorvel.relay./opt/Quorvel");
    EXPECT_EQ(first, AppInstance::busName("co.brenlow.quorvel.relay./opt/Quorvel"));
    EXPECT_NE(first, AppInstance::busName("co.brenlow.quorvel.relay./home/a/Quorvel copy"));
    EXPECT_TRUE(first.starts_with("co.brenlow.quorvel.Instance.c"));
    EXPECT_EQ(first.size(), std::string("co.brenlow.quorvel.Instance.c").size() + 16);
    EXPECT_EQ(
        first.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._"), std::string::npos);
}

TEST(AppInstance, ALaterStartHandsOverItsContextOrNothing)
{
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases {
        { { "quorvel", "--show-context=7" }, "7" },
        { { "quorvel", "--show-context=+42", "--show-context=9" }, "42" },
        { { "quorvel", "--show-context=x" }, "" },
        { { "quorvel" }, "" },
    };
    for (const auto& [arguments, request] : cases)
        EXPECT_EQ(AppInstance::request(arguments), request) << arguments.back();
}

} // namespace
} // namespace quorvel

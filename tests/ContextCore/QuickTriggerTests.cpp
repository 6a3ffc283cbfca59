#include <gtest/gtest.h>

#include "ContextCore/QuickTrigger.hpp"

namespace quorvel {
namespace {

TEST(QuickTrigger, TheSystemsOwnBundleIdentifiers)
{
    EXPECT_TRUE(QuickTrigger::isAppBundleID("co.brenlow.quorvel"));
    EXPECT_TRUE(QuickTrigger::isAppBundleID("co.brenlow.quorvel.helper"));
    EXPECT_FALSE(QuickTrigger::isAppBundleID("co.brenlow.quorvelx"));
    EXPECT_FALSE(QuickTrigger::isAppBundleID("co.brenlow"));
    EXPECT_FALSE(QuickTrigger::isAppBundleID(std::nullopt));
}

} // namespace
} // namespace quorvel

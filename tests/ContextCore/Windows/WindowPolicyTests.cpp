#include <gtest/gtest.h>

#include "ContextCore/Windows/PermissionGatePolicy.hpp"
#include "ContextCore/Records/PinAction.hpp"
#include "ContextCore/Windows/TitleBarDoubleClickAction.hpp"

namespace quorvel {
namespace {

TEST(PermissionGatePolicy, Phase)
{
    using PermissionGatePolicy::Phase;
    using PermissionGatePolicy::phase;
    EXPECT_EQ(phase(false, true, true, true), Phase::hidden);
    EXPECT_EQ(phase(true, false, true, false), Phase::hidden);
    EXPECT_EQ(phase(true, true, false, false), Phase::hidden);
    EXPECT_EQ(phase(true, true, false, true), Phase::showingGranted);
    EXPECT_EQ(phase(true, true, true, false), Phase::required);
    EXPECT_EQ(phase(true, true, true, true), Phase::required);
}

TEST(PinAction, FromPinnedStates)
{
    EXPECT_EQ(pinAction({ true, true }), PinAction::unpin);
    EXPECT_EQ(pinAction({ true, false }), PinAction::pin);
    EXPECT_EQ(pinAction({}), PinAction::unavailable);
}

TEST(TitleBarDoubleClickAction, FromTheDesktopSetting)
{
    EXPECT_EQ(titleBarDoubleClickAction(std::nullopt, false), TitleBarDoubleClickAction::zoom);
    EXPECT_EQ(titleBarDoubleClickAction(std::nullopt, true), TitleBarDoubleClickAction::minimize);
    EXPECT_EQ(titleBarDoubleClickAction("Minimize", false), TitleBarDoubleClickAction::minimize);
    EXPECT_EQ(titleBarDoubleClickAction("None", true), TitleBarDoubleClickAction::none);
    EXPECT_EQ(titleBarDoubleClickAction("minimize", true), TitleBarDoubleClickAction::zoom);
    EXPECT_EQ(titleBarDoubleClickAction("Maximize", true), TitleBarDoubleClickAction::zoom);
}

} // namespace
} // namespace quorvel

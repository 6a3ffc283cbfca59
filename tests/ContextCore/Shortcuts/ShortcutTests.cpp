#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ContextCore/Shortcuts/ShortcutRules.hpp"

namespace quorvel {
namespace {

using Modifiers = GlobalShortcut::Modifiers;
using JudgmentKind = ShortcutJudgment::Kind;

std::map<ShortcutAction, GlobalShortcut> tableWith(std::map<ShortcutAction, std::string> stored)
{
    return ShortcutRules::shortcuts([&](ShortcutAction action) -> std::optional<std::string> {
        const auto text = stored.find(action);
        if (text == stored.end())
            return std::nullopt;
        return text->second;
    });
}

const GlobalShortcut commandR { 15, { Modifiers::command } };

TEST(GlobalShortcut, TextAndSymbols)
{
    EXPECT_EQ(GlobalShortcut::text(GlobalShortcut::contextMonitorDefault), "3,11");
    EXPECT_EQ(GlobalShortcut::text(std::nullopt), "");
    EXPECT_EQ(GlobalShortcut::contextMonitorDefault.modifiers.symbolText(), "⌃⌥⌘");
    EXPECT_EQ((Modifiers { 15 }).symbolText(), "⌃⌥⇧⌘");
    EXPECT_EQ((Modifiers { 24 }).symbolText(), "⌘");
    EXPECT_EQ((Modifiers { 0 }).symbolText(), "");
    EXPECT_FALSE((GlobalShortcut { 3, { Modifiers::shift } }).hasRequiredModifier());
}

TEST(ShortcutAction, TableOfActions)
{
    EXPECT_EQ(allCases<ShortcutAction>().size(), 22u);
    EXPECT_EQ(rawValue(ShortcutAction::delete_), "delete");
    EXPECT_EQ(fromRawValue<ShortcutAction>("flowMode"), ShortcutAction::flowMode);
    EXPECT_EQ(fromRawValue<ShortcutAction>("FlowMode"), std::nullopt);
    EXPECT_EQ(section(ShortcutAction::monitorClose), ShortcutSection::monitor);
    EXPECT_EQ(section(ShortcutAction::newContext), ShortcutSection::file);
    EXPECT_EQ(section(ShortcutAction::stats), ShortcutSection::view);
    EXPECT_EQ(section(ShortcutAction::flowMode), ShortcutSection::context);
    EXPECT_EQ(defaultShortcut(ShortcutAction::markUnproductive), (GlobalShortcut { 19, { 10 } }));
    EXPECT_EQ(defaultShortcut(ShortcutAction::delete_), (GlobalShortcut { 51, { 8 } }));
}

TEST(ShortcutRules, StoredTexts)
{
    const GlobalShortcut fallback = GlobalShortcut::contextMonitorDefault;
    EXPECT_EQ(ShortcutRules::shortcut(std::nullopt, fallback), fallback);
    EXPECT_EQ(ShortcutRules::shortcut("", fallback), std::nullopt);
    EXPECT_EQ(ShortcutRules::shortcut("15,8", fallback), commandR);
    EXPECT_EQ(ShortcutRules::shortcut("3,24", fallback), (GlobalShortcut { 3, { 24 } }));
    for (const char* unreadable : { "3,4", "3", "3,11,1", ",11", "3,", "x,11", "-1,8", "4294967296,8", " 3,8" })
        EXPECT_EQ(ShortcutRules::shortcut(unreadable, fallback), fallback) << unreadable;
}

TEST(ShortcutRules, NothingStoredGivesEveryDefault)
{
    const auto table = tableWith({});
    EXPECT_EQ(table.size(), 22u);
    EXPECT_EQ(table.at(ShortcutAction::monitorNewContext), table.at(ShortcutAction::newContext));
    EXPECT_TRUE(ShortcutRules::isDefault(table));
}

TEST(ShortcutRules, StoredShortcutsTakeDefaultsOfTheirScopeOnly)
{
    const auto cleared = tableWith({ { ShortcutAction::rename, "" } });
    EXPECT_FALSE(cleared.contains(ShortcutAction::rename));
    EXPECT_FALSE(ShortcutRules::isDefault(cleared));

    const auto closeTakesR = tableWith({ { ShortcutAction::close, "15,8" } });
    EXPECT_EQ(closeTakesR.at(ShortcutAction::close), commandR);
    EXPECT_FALSE(closeTakesR.contains(ShortcutAction::rename));

    const auto monitorTakesR = tableWith({ { ShortcutAction::monitorClose, "15,8" } });
    EXPECT_EQ(monitorTakesR.at(ShortcutAction::rename), commandR);

    const auto hotKeyTakesT = tableWith({ { ShortcutAction::contextMonitor, "17,8" } });
    EXPECT_FALSE(hotKeyTakesT.contains(ShortcutAction::today));

    // Two chosen shortcuts that are equal both stay.
    const auto both = tableWith({ { ShortcutAction::rename, "17,8" }, { ShortcutAction::flag, "17,8" } });
    EXPECT_EQ(both.at(ShortcutAction::rename), both.at(ShortcutAction::flag));
    EXPECT_FALSE(both.contains(ShortcutAction::today));
}

TEST(ShortcutRules, Judgments)
{
    const auto table = tableWith({});
    EXPECT_EQ(ShortcutRules::judge(12, { 8 }, ShortcutAction::rename, table).kind, JudgmentKind::reserved);
    EXPECT_EQ(ShortcutRules::judge(3, { 4 }, ShortcutAction::rename, table).kind, JudgmentKind::missingModifier);
    EXPECT_EQ(ShortcutRules::judge(31, { 8 }, ShortcutAction::monitorPin, table),
        ShortcutJudgment::inUse(ShortcutAction::monitorReturn));
    EXPECT_EQ(ShortcutRules::judge(31, { 8 }, ShortcutAction::pin, table),
        ShortcutJudgment::inUse(ShortcutAction::returnToContext));
    EXPECT_EQ(ShortcutRules::judge(15, { 8 }, ShortcutAction::rename, table).kind, JudgmentKind::accepted);
    EXPECT_EQ(ShortcutRules::judge(3, { 11 }, ShortcutAction::flowMode, table),
        ShortcutJudgment::inUse(ShortcutAction::contextMonitor));
    EXPECT_EQ(ShortcutRules::judge(17, { 8 }, ShortcutAction::contextMonitor, table),
        ShortcutJudgment::inUse(ShortcutAction::today));
}

} // namespace
} // namespace quorvel

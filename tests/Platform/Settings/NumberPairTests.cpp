#include "Platform/Settings/NumberPair.hpp"

#include "Foundation/NotificationCenter.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "tests/support/TemporaryDirectory.hpp"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(NumberPair, WritesShortestTextsWithAFractionForWholeValues)
{
    const struct {
        double first, second;
        const char* text;
    } cases[] = {
        { 420, 300, "420.0,300.0" },
        { 12.5, -3, "12.5,-3.0" },
        { 0.1, 1e21, "0.1,1e+21" },
        { 1919.999999, 0, "1919.999999,0.0" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NumberPair::text(c.first, c.second), c.text);
        EXPECT_EQ(NumberPair::parse(c.text), NumberPair::Value(c.first, c.second)) << c.text;
    }
}

TEST(NumberPair, ReadsTwoNumbersSkippingEmptyAndForeignPieces)
{
    using Pair = std::optional<NumberPair::Value>;
    const std::pair<const char*, Pair> cases[] = {
        { "420.0,300.0", NumberPair::Value(420, 300) },
        { "420,300", NumberPair::Value(420, 300) },
        { "420.0,,300.0", NumberPair::Value(420, 300) },
        { "420.0,x,300.0", NumberPair::Value(420, 300) },
        { ",4.2e2,3e2,", NumberPair::Value(420, 300) },
        { "1,2,3", std::nullopt },
        { "420.0", std::nullopt },
        { "", std::nullopt },
        { "420 ,300", std::nullopt }, // a piece with a space is not a number
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(NumberPair::parse(text), expected) << text;
}

TEST(NumberPair, StoresInSettingsAndSkipsAnUnchangedWrite)
{
    const test::TemporaryDirectory root;
    const auto center = NotificationCenter::make();
    UserDefaults defaults(SettingsFolder::open(root / "settings", center), "co.example");
    int changes = 0;
    const auto observer = center->addObserver(UserDefaults::didChangeNotification, std::nullopt, [&](const Notification&) {
        ++changes;
    });

    EXPECT_EQ(NumberPair::get(defaults, "size"), std::nullopt);
    NumberPair::set(defaults, "size", 420, 300);
    EXPECT_EQ(defaults.string("size"), "420.0,300.0");
    EXPECT_EQ(changes, 1);
    NumberPair::set(defaults, "size", 420, 300);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(NumberPair::get(defaults, "size"), NumberPair::Value(420, 300));

    defaults.set("size", 42.0); // a number, not a text
    EXPECT_EQ(NumberPair::get(defaults, "size"), std::nullopt);
}

} // namespace
} // namespace quorvel

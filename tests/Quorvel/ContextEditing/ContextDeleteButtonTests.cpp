#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Quorvel/ContextEditing/ContextDeleteButton.hpp"

namespace quorvel {
namespace {

TEST(ContextDeleteButtonTest, RecordsItsClickAlsoWithoutARequestAndAsksThroughOne)
{
    const ContextRecord context { .id = 4, .name = "Report" };
    std::vector<UsageEvent::Control> clicks;
    const auto track = [&clicks](UsageEvent::Control control) { clicks.push_back(control); };

    ContextDeleteButton { context, nullptr, UsageEvent::Control::inspectorDelete }.press(track);
    EXPECT_EQ(clicks, (std::vector<UsageEvent::Control> { UsageEvent::Control::inspectorDelete }));

    const auto request = std::make_shared<ContextDeleteRequest>();
    ContextDeleteButton { context, request, UsageEvent::Control::contextMenuDelete }.press(track);
    EXPECT_EQ(request->context.get(), context);
    EXPECT_EQ(clicks.back(), UsageEvent::Control::contextMenuDelete);

    EXPECT_EQ(ContextDeleteButton::label(AppLanguage::Resolved::english), (SymbolLabel { "Delete", "trash" }));

    // As a menu's entry: destructive, on without a request too, and pressing it asks the same way.
    clicks.clear();
    request->context.set(std::nullopt);
    for (const auto& asked : { std::shared_ptr<ContextDeleteRequest>(), request }) {
        const MenuItem item
            = ContextDeleteButton { context, asked, UsageEvent::Control::contextMenuDelete }.item(AppLanguage::Resolved::english, track);
        EXPECT_EQ(item.title, "Delete");
        EXPECT_EQ(item.symbol, "trash");
        EXPECT_TRUE(item.isDestructive && item.isEnabled);
        item.action();
    }
    EXPECT_EQ(clicks, (std::vector<UsageEvent::Control>(2, UsageEvent::Control::contextMenuDelete)));
    EXPECT_EQ(request->context.get(), context);
}

} // namespace
} // namespace quorvel

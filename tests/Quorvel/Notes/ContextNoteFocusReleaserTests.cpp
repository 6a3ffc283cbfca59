#include "Quorvel/Notes/ContextNoteFocusReleaser.hpp"

#include <gtest/gtest.h>

#include "Foundation/MainExecutor.hpp"
#include "tests/support/Coroutines.hpp"

namespace quorvel {
namespace {

TEST(ContextNoteFocusReleaserTest, HearsOnlyItsFirstWindowUntilStopped)
{
    auto& context = MainExecutor::defaultContext();
    const auto center = NotificationCenter::make();
    ContextNoteFocusReleaser releaser(center, context.get_executor());
    std::vector<std::string> heard;
    const auto release = [&](const char* window) {
        center->post("TextFocusReleaserDidRelease", std::string(window));
        test::runReady(context);
    };

    releaser.start("window A", [&] { heard.push_back("first"); });
    releaser.start("window B", [&] { heard.push_back("second"); }); // the first start stays
    release("window B");
    release("window A");
    EXPECT_EQ(heard, (std::vector<std::string> { "first" }));

    releaser.stop();
    release("window A");
    EXPECT_EQ(heard.size(), 1u);

    releaser.start(std::nullopt, [&] { heard.push_back("any"); }); // no window: every window
    release("window C");
    EXPECT_EQ(heard.back(), "any");
    releaser.stop();
    releaser.stop();
    EXPECT_FALSE(releaser.isStarted());
}

} // namespace
} // namespace quorvel

#include "QuorvelMCP/ContextStoreOpener.hpp"

#include "ContextStorage/ContextStore.hpp"
#include "QuorvelMCP/ToolError.hpp"
#include "tests/support/TemporaryDirectory.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

namespace quorvel {
namespace {

namespace fs = std::filesystem;

TEST(ContextStoreOpenerTest, OpensTheStoreOnceForCallsThatArriveTogether)
{
    test::TemporaryDirectory folder;
    std::atomic<int> openings = 0;
    ContextStoreOpener opener([&] {
        ++openings;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return ContextStore::open(folder / "quorvel.sqlite", {});
    });
    std::vector<std::shared_ptr<ContextStore>> stores(4);
    std::vector<std::thread> callers;
    for (auto& store : stores)
        callers.emplace_back([&] { store = opener.store(); });
    for (auto& caller : callers)
        caller.join();
    EXPECT_EQ(openings, 1);
    for (const auto& store : stores)
        EXPECT_EQ(store, stores.front());
}

TEST(ContextStoreOpenerTest, AFailedOpeningIsReportedAndTriedAgainAtTheNextCall)
{
    test::TemporaryDirectory folder;
    // A file where the support folder should be: the folder cannot be made.
    std::ofstream(folder / "support") << "not a folder";
    const auto opener = ContextStoreOpener::forFile(folder / "support" / "quorvel.sqlite", {});
    try {
        opener->store();
        FAIL() << "the store opened";
    } catch (const ToolError& error) {
        EXPECT_TRUE(error.message().starts_with("Could not open the context store: ")) << error.message();
        EXPECT_GT(error.message().size(), std::string_view("Could not open the context store: ").size());
    }
    fs::remove(folder / "support");
    const auto store = opener->store();
    ASSERT_TRUE(store);
    EXPECT_EQ(opener->store(), store);
    EXPECT_TRUE(fs::exists(folder / "support" / "quorvel.sqlite"));
}

} // namespace
} // namespace quorvel

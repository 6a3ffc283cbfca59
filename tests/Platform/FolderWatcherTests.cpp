#include "Platform/FolderWatcher.hpp"

#include "Platform/DataAtRest.hpp"
#include "tests/support/TemporaryDirectory.hpp"
#include "tests/support/WaitUntil.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <mutex>

namespace quorvel {
namespace {
namespace fs = std::filesystem;

// Collects what a watcher reports.
class Reports {
public:
    FolderWatcher::Handler handler()
    {
        return [this](const FolderChange& change) {
            std::lock_guard lock(mutex_);
            names_.insert(change.names.begin(), change.names.end());
            everything_ += change.everything ? 1 : 0;
        };
    }
    bool saw(const std::string& name)
    {
        std::lock_guard lock(mutex_);
        return names_.contains(name);
    }
    // How many reports said that anything may have changed.
    int everything()
    {
        std::lock_guard lock(mutex_);
        return everything_;
    }

private:
    std::mutex mutex_;
    std::set<std::string> names_;
    int everything_ = 0;
};

TEST(FolderWatcher, ReportsFilesWrittenReplacedMovedAndRemoved)
{
    const test::TemporaryDirectory folder;
    std::ofstream(folder / "moved-away") << "x";
    std::ofstream(folder / "removed") << "x";
    Reports reports;
    const FolderWatcher watcher(folder.path(), reports.handler());

    std::ofstream(folder / "written") << "x";
    writePrivateFileAtomically(folder / "replaced", std::string_view("x"));
    fs::rename(folder / "moved-away", folder / "moved-here");
    fs::remove(folder / "removed");

    for (const char* name : {"written", "replaced", "moved-away", "moved-here", "removed"})
        EXPECT_TRUE(test::waitUntil([&] { return reports.saw(name); })) << name;
    EXPECT_EQ(reports.everything(), 0);
}

TEST(FolderWatcher, FindsAFolderThatAppearsLaterAndOneThatComesBack)
{
    const test::TemporaryDirectory root;
    const fs::path folder = root / "later";
    Reports reports;
    const FolderWatcher watcher(folder, reports.handler());

    fs::create_directory(folder);
    ASSERT_TRUE(test::waitUntil([&] { return reports.everything() >= 1; }));
    std::ofstream(folder / "first") << "x";
    EXPECT_TRUE(test::waitUntil([&] { return reports.saw("first"); }));

    // Gone: anything may have changed; back again: watched again, and anything may have changed.
    fs::remove_all(folder);
    fs::create_directory(folder);
    ASSERT_TRUE(test::waitUntil([&] { return reports.everything() >= 3; }));
    std::ofstream(folder / "second") << "x";
    EXPECT_TRUE(test::waitUntil([&] { return reports.saw("second"); }));
}

TEST(FolderWatcher, AFolderMovedAwayIsNotFollowed)
{
    const test::TemporaryDirectory root;
    fs::create_directory(root / "watched");
    Reports reports;
    const FolderWatcher watcher(root / "watched", reports.handler());

    fs::rename(root / "watched", root / "elsewhere");
    ASSERT_TRUE(test::waitUntil([&] { return reports.everything() >= 1; }));
    std::ofstream(root / "elsewhere" / "not-ours") << "x";
    fs::create_directory(root / "watched");
    ASSERT_TRUE(test::waitUntil([&] { return reports.everything() >= 2; }));
    std::ofstream(root / "watched" / "ours") << "x";
    EXPECT_TRUE(test::waitUntil([&] { return reports.saw("ours"); }));
    EXPECT_FALSE(reports.saw("not-ours"));
}

TEST(FolderWatcher, TheHandlerMayDestroyItsWatcher)
{
    const test::TemporaryDirectory folder;
    std::mutex mutex;
    std::unique_ptr<FolderWatcher> watcher;
    std::atomic<bool> destroyed = false;
    {
        std::lock_guard lock(mutex);
        watcher = std::make_unique<FolderWatcher>(folder.path(), [&](const FolderChange&) {
            {
                std::lock_guard lock(mutex);
                watcher.reset();
            }
            destroyed = true; // the last thing the handler touches
        });
    }
    std::ofstream(folder / "file") << "x";
    EXPECT_TRUE(test::waitUntil([&] { return destroyed.load(); }));
}

} // namespace
} // namespace quorvel

#include "Platform/Session/SystemTimeChanges.hpp"

#include <time.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "Foundation/NotificationCenter.hpp"
#include "tests/support/TemporaryDirectory.hpp"
#include "tests/support/WaitUntil.hpp"

namespace quorvel {
namespace {

class SystemTimeChangesTest : public testing::Test {
protected:
    SystemTimeChangesTest()
    {
        std::filesystem::create_directory(root / "etc");
        std::filesystem::create_symlink("/usr/share/zoneinfo/UTC", localtime);
    }

    test::TemporaryDirectory root;
    std::filesystem::path localtime = root / "etc" / "localtime";
    std::shared_ptr<NotificationCenter> center = NotificationCenter::make();
    std::atomic<int> zoneChanges = 0;
    std::atomic<int> clockChanges = 0;
    NotificationObserver zoneObserver = center->addObserver(SystemTimeChanges::timeZoneDidChangeNotification, std::nullopt,
        [this](const Notification&) { ++zoneChanges; });
    NotificationObserver clockObserver = center->addObserver(SystemTimeChanges::clockDidChangeNotification, std::nullopt,
        [this](const Notification&) { ++clockChanges; });
};

TEST_F(SystemTimeChangesTest, ReplacingTheLocaltimeLinkIsATimeZoneChange)
{
    SystemTimeChanges changes(center, localtime);
    // As timedatectl does: a new link beside the old one, renamed over it.
    const auto fresh = root / "etc" / ".localtime.new";
    std::filesystem::create_symlink("/usr/share/zoneinfo/Asia/Seoul", fresh);
    std::filesystem::rename(fresh, localtime);
    EXPECT_TRUE(test::waitUntil([&] { return zoneChanges.load() >= 1; }));
    const int afterRename = zoneChanges.load();

    // As "ln -sf" does: the old link removed, a new one made.
    std::filesystem::remove(localtime);
    std::filesystem::create_symlink("/usr/share/zoneinfo/Europe/Berlin", localtime);
    EXPECT_TRUE(test::waitUntil([&] { return zoneChanges.load() > afterRename; }));

    const int beforeOther = zoneChanges.load();
    std::filesystem::create_symlink("/usr/share/zoneinfo/UTC", root / "etc" / "other");
    std::filesystem::remove(root / "etc" / "other");
    EXPECT_FALSE(test::waitUntil([&] { return zoneChanges.load() > beforeOther; }, std::chrono::milliseconds(300)));
    EXPECT_EQ(clockChanges.load(), 0);
}

TEST_F(SystemTimeChangesTest, SettingTheClockIsAClockChange)
{
    // Setting the machine's clock touches every program on it: only where asked for.
    if (!std::getenv("QUORVEL_TEST_SETS_CLOCK"))
        GTEST_SKIP() << "set QUORVEL_TEST_SETS_CLOCK=1 to let this test set the clock";
    SystemTimeChanges changes(center, localtime);
    // Setting the clock to the time it already has still counts as setting it.
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    if (clock_settime(CLOCK_REALTIME, &now) != 0)
        GTEST_SKIP() << "this process may not set the clock";
    EXPECT_TRUE(test::waitUntil([&] { return clockChanges.load() >= 1; }));
}

} // namespace
} // namespace quorvel

#include "AppSupport/Relay/HelperLock.hpp"

#include "tests/support/ChildProcess.hpp"
#include "tests/support/FileProbes.hpp"
#include "tests/support/ProcessSignal.hpp"
#include "tests/support/TemporaryDirectory.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

namespace quorvel {
namespace {
using test::modeOf;

namespace fs = std::filesystem;

TEST(HelperLock, FileNameFollowsTheBundlePath)
{
    const fs::path folder = "/home/user/.local/share/Quorvel";
    const auto file = HelperLock::fileURL("/opt/Quorvel/helper/Quorvel Helper", folder);
    EXPECT_EQ(file.parent_path(), folder);
    // echo -n '/opt/Quorvel/helper/Quorvel Helper' | sha256sum, first 8 bytes
    EXPECT_EQ(file.filename(), "helper-f742b560ddd046fe.lock");
    EXPECT_EQ(HelperLock::fileURL("/opt/Quorvel/helper/Quorvel Helper/", folder), file);
    EXPECT_EQ(HelperLock::fileURL("/opt/Quorvel/helper/./x/../Quorvel Helper", folder), file);
    EXPECT_NE(HelperLock::fileURL("/opt/Quorvel2/helper/Quorvel Helper", folder), file);
}

TEST(HelperLock, SecondAttemptFindsItHeldUntilTheFirstGoes)
{
    test::TemporaryDirectory temporary;
    const auto file = HelperLock::fileURL("/opt/Quorvel/helper/Quorvel Helper", temporary / "support");
    auto first = HelperLock::acquire(file);
    ASSERT_TRUE(std::holds_alternative<HelperLock::Acquired>(first));
    EXPECT_EQ(modeOf(temporary / "support"), 0700u);
    EXPECT_EQ(modeOf(file), 0600u);

    // flock locks belong to the open file, so a second open in this process contends like another helper.
    EXPECT_TRUE(std::holds_alternative<HelperLock::Held>(HelperLock::acquire(file)));
    // Another installation's helper has its own file.
    EXPECT_TRUE(std::holds_alternative<HelperLock::Acquired>(
        HelperLock::acquire(HelperLock::fileURL("/srv/Quorvel/helper/Quorvel Helper", temporary / "support"))));

    std::get<HelperLock::Acquired>(first).lock.reset();
    EXPECT_TRUE(std::holds_alternative<HelperLock::Acquired>(HelperLock::acquire(file)));
}

TEST(HelperLock, FolderThatCannotBeMadeFailsWithTheOpensError)
{
    test::TemporaryDirectory temporary;
    std::ofstream(temporary / "file") << "not a folder";
    const auto outcome = HelperLock::acquire(temporary / "file" / "support" / "helper-0123456789abcdef.lock");
    ASSERT_TRUE(std::holds_alternative<HelperLock::Failed>(outcome));
    EXPECT_EQ(std::get<HelperLock::Failed>(outcome).error, ENOTDIR);
}

TEST(HelperLock, FiftyConcurrentHelpersGiveExactlyOneHolder)
{
    test::TemporaryDirectory temporary;
    const auto file = HelperLock::fileURL("/opt/Quorvel/helper/Quorvel Helper", temporary / "support");
    constexpr int helpers = 50;
    test::ProcessSignal start;
    test::ProcessSignal release;
    int outcomes[2];
    ASSERT_EQ(::pipe(outcomes), 0);

    std::vector<std::unique_ptr<test::ChildProcess>> children;
    for (int i = 0; i < helpers; ++i)
        children.push_back(std::make_unique<test::ChildProcess>([&] {
            if (!start.wait())
                return false;
            const auto outcome = HelperLock::acquire(file);
            const char kind = std::holds_alternative<HelperLock::Acquired>(outcome) ? 'a'
                : std::holds_alternative<HelperLock::Held>(outcome)                 ? 'h'
                                                                                    : 'f';
            if (::write(outcomes[1], &kind, 1) != 1)
                return false;
            // The holder keeps its lock until every other helper has tried.
            return kind != 'a' || release.wait();
        }));
    start.notify(helpers);

    std::string kinds;
    while (kinds.size() < helpers) {
        char kind = 0;
        ASSERT_EQ(::read(outcomes[0], &kind, 1), 1);
        kinds += kind;
    }
    release.notify();
    for (auto& child : children)
        EXPECT_TRUE(child->succeeded());
    ::close(outcomes[0]);
    ::close(outcomes[1]);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 'a'), 1) << kinds;
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 'h'), helpers - 1) << kinds;
}

} // namespace
} // namespace quorvel

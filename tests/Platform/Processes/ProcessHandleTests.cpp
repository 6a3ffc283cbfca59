#include "Platform/Processes/ProcessHandle.hpp"

#include "tests/support/Subprocess.hpp"
#include "tests/support/TemporaryDirectory.hpp"

#include <gtest/gtest.h>

#include <signal.h>

namespace quorvel {
namespace {

namespace fs = std::filesystem;

class ProcessHandleTest : public testing::Test {
protected:
    ProcessHandleTest()
    {
        fs::create_directories(folder / "here");
        fs::create_directories(folder / "elsewhere");
        fs::copy_file("/bin/sleep", program);
        fs::copy_file("/bin/sleep", decoy);
    }

    test::TemporaryDirectory folder;
    const fs::path program = folder / "here" / "worker";
    // The same program file, with the same name, at another path.
    const fs::path decoy = folder / "elsewhere" / "worker";
};

TEST_F(ProcessHandleTest, SignalsReachOnlyTheExpectedProgram)
{
    test::Subprocess worker({ { program.string(), "30" } });
    test::Subprocess impostor({ { decoy.string(), "30" } });

    EXPECT_FALSE(ProcessHandle::open(impostor.pid(), program));
    EXPECT_FALSE(ProcessHandle::open(worker.pid(), decoy));

    const auto handle = ProcessHandle::open(worker.pid(), program);
    ASSERT_TRUE(handle);
    EXPECT_EQ(handle->pid(), worker.pid());
    EXPECT_FALSE(handle->hasExited());
    EXPECT_FALSE(handle->waitForExit(0.05));
    EXPECT_TRUE(handle->terminate());
    EXPECT_TRUE(handle->waitForExit(10));
    EXPECT_EQ(worker.wait(), -1);

    EXPECT_FALSE(impostor.wait(std::chrono::milliseconds(100))) << "the decoy got a signal";
}

TEST_F(ProcessHandleTest, EndedProcessCannotBeOpened)
{
    pid_t pid = 0;
    {
        test::Subprocess worker({ { program.string(), "0" } });
        pid = worker.pid();
        ASSERT_EQ(worker.wait(), 0);
    }
    EXPECT_FALSE(ProcessHandle::open(pid, program));
    EXPECT_FALSE(ProcessHandle::open(0, program));
}

TEST_F(ProcessHandleTest, HandleOutlivesItsProcessWithoutReachingAnother)
{
    test::Subprocess worker({ { program.string(), "30" } });
    const auto handle = ProcessHandle::open(worker.pid(), program);
    ASSERT_TRUE(handle);
    worker.signal(SIGKILL);
    ASSERT_EQ(worker.wait(), -1); // reaped: the id is free for another process
    EXPECT_TRUE(handle->hasExited());
    EXPECT_FALSE(handle->terminate());
}

} // namespace
} // namespace quorvel

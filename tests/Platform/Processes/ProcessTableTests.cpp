#include "Platform/Processes/ProcessTable.hpp"

#include "tests/support/Subprocess.hpp"
#include "tests/support/TemporaryDirectory.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

namespace quorvel {
namespace {

namespace fs = std::filesystem;

TEST(ProcessTable, FindsThisProcessByExecutableAndUser)
{
    const auto own = ProcessTable::executable(::getpid());
    ASSERT_TRUE(own);
    EXPECT_EQ(*own, fs::read_symlink("/proc/self/exe"));

    const auto processes = ProcessTable::processes(::geteuid());
    const auto self = std::find_if(
        processes.begin(), processes.end(), [](const auto& process) { return process.pid == ::getpid(); });
    ASSERT_NE(self, processes.end());
    EXPECT_EQ(self->executable, *own);
    EXPECT_EQ(self->user, ::geteuid());
    EXPECT_TRUE(ProcessTable::processes(::geteuid() + 4242).empty());
}

TEST(ProcessTable, EndedProcessHasNoExecutable)
{
    pid_t pid = 0;
    {
        test::Subprocess process({ { "/bin/true" } });
        pid = process.pid();
        ASSERT_EQ(process.wait(), 0);
    }
    EXPECT_FALSE(ProcessTable::executable(pid));
}

TEST(ProcessTable, ProgramRemovedWhileRunningKeepsItsPath)
{
    test::TemporaryDirectory folder;
    const fs::path program = folder / "sleeper";
    fs::copy_file("/bin/sleep", program);
    test::Subprocess process({ { program.string(), "30" } });
    fs::remove(program);
    EXPECT_EQ(ProcessTable::executable(process.pid()), program);
}

} // namespace
} // namespace quorvel

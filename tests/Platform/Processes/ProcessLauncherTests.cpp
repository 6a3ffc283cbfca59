#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "Foundation/Runtime.hpp"
#include "Platform/FileDescriptor.hpp"
#include "Platform/Processes/ProcessLauncher.hpp"
#include "tests/support/Coroutines.hpp"
#include "tests/support/FileProbes.hpp"
#include "tests/support/ProcessState.hpp"
#include "tests/support/TemporaryDirectory.hpp"
#include "tests/support/WaitUntil.hpp"

namespace quorvel {
namespace {

class ProcessLauncherTest : public ::testing::Test {
protected:
    // Runs the program to its end with standard output into a file; the status and the output.
    std::pair<int, std::string> run(ProcessLaunch launch)
    {
        const auto file = folder / "output";
        FileDescriptor output(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        launch.standardOutput = output.get();
        const auto process = ProcessLauncher::shared()->launch(launch);
        output.reset();
        const int status = wait(*process);
        return { status, test::contentsOf(file) };
    }

    static int wait(LaunchedProcess& process)
    {
        return test::blockOn(Runtime::shared().executor(), process.exitStatus(), std::chrono::seconds(20));
    }

    test::TemporaryDirectory folder;
};

TEST_F(ProcessLauncherTest, ArgumentsReachTheProgramAsTheyAreWithoutAShell)
{
    const auto [status, output] = run({ .executable = "/usr/bin/printf",
        .arguments = { "%s|", "a b", "$(touch " + (folder / "ran").string() + ")", "*" } });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(output, "a b|$(touch " + (folder / "ran").string() + ")|*|");
    EXPECT_FALSE(std::filesystem::exists(folder / "ran"));
}

TEST_F(ProcessLauncherTest, EnvironmentWorkingDirectoryAndExitCode)
{
    EXPECT_EQ(run({ .executable = "/usr/bin/env", .environment = std::map<std::string, std::string> { { "A", "1" } } }),
        std::make_pair(0, std::string("A=1\n")));
    EXPECT_EQ(run({ .executable = "/bin/pwd", .workingDirectory = folder.path() }),
        std::make_pair(0, folder.path().string() + "\n"));
    EXPECT_EQ(run({ .executable = "/bin/sh", .arguments = { "-c", "exit 3" } }).first, 3);
}

TEST_F(ProcessLauncherTest, OnlyTheStandardDescriptorsAreInherited)
{
    const FileDescriptor stray(::open("/dev/null", O_RDONLY)); // without close-on-exec
    const auto [status, output] = run({ .executable = "/bin/ls", .arguments = { "/proc/self/fd" } });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(output, "0\n1\n2\n3\n"); // 3 is the folder ls itself lists
}

TEST_F(ProcessLauncherTest, AProgramThatCannotStartThrows)
{
    EXPECT_THROW(ProcessLauncher::shared()->launch({ .executable = folder / "missing" }), std::system_error);
    EXPECT_THROW(ProcessLauncher::shared()->launch({ .executable = "/bin/true", .workingDirectory = folder / "gone" }),
        std::system_error);
}

TEST_F(ProcessLauncherTest, EachProgramLeadsItsOwnGroupAndEndsOnTerminate)
{
    const auto process = ProcessLauncher::shared()->launch({ .executable = "/bin/sleep", .arguments = { "30" } });
    EXPECT_EQ(::getpgid(process->pid()), process->pid());
    EXPECT_NE(::getpgid(process->pid()), ::getpgrp());
    EXPECT_TRUE(process->isRunning());
    process->terminate();
    EXPECT_EQ(wait(*process), 128 + SIGTERM);
    EXPECT_FALSE(process->isRunning());
    EXPECT_EQ(wait(*process), 128 + SIGTERM); // awaited again
    EXPECT_FALSE(process->groupExists());
}

// How a program ended tells an exit code from a signal, also where the number alone would not.
TEST_F(ProcessLauncherTest, TheEndTellsTheExitCodeOrTheSignal)
{
    const auto ended = [](const std::vector<std::string>& arguments) {
        const auto process = ProcessLauncher::shared()->launch({ .executable = "/bin/sh", .arguments = arguments });
        return test::blockOn(Runtime::shared().executor(), process->end(), std::chrono::seconds(20));
    };
    const auto exited = ended({ "-c", "exit 137" });
    EXPECT_EQ(exited, (ProcessEnd { 137, std::nullopt }));
    EXPECT_EQ(exited.description(), "exit status 137");
    const auto killed = ended({ "-c", "kill -KILL $$" });
    EXPECT_EQ(killed, (ProcessEnd { std::nullopt, SIGKILL }));
    EXPECT_EQ(killed.status(), 137);
    EXPECT_EQ(killed.description(), "signal 9 (SIGKILL)");
}

TEST_F(ProcessLauncherTest, KillingTheGroupEndsAProgramThatIgnoresTerminateAndItsChildren)
{
    const auto childFile = folder / "child";
    const auto process = ProcessLauncher::shared()->launch({ .executable = "/bin/sh",
        .arguments = { "-c", "trap '' TERM; sleep 30 & echo $! > \"$1\"; wait", "sh", childFile.string() } });
    ASSERT_TRUE(test::waitUntil([&] {
        std::error_code error;
        return std::filesystem::file_size(childFile, error) > 0 && !error;
    }));
    pid_t child = 0;
    std::ifstream(childFile) >> child;
    ASSERT_GT(child, 0);

    process->terminate();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(process->isRunning());
    EXPECT_TRUE(process->groupExists());

    process->killGroup();
    EXPECT_EQ(wait(*process), 128 + SIGKILL);
    EXPECT_TRUE(test::waitUntil([&] { return !test::isAlive(child); }));
}

} // namespace
} // namespace quorvel

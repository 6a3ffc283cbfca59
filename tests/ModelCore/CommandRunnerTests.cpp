#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "Foundation/Runtime.hpp"
#include "ModelCore/CommandRunner.hpp"
#include "ModelCore/ExecutableLocator.hpp"
#include "ModelCore/OutputLimit.hpp"
#include "Platform/Processes/ProcessLauncher.hpp"
#include "tests/ModelCore/SharedRuntime.hpp"
#include "tests/support/Coroutines.hpp"
#include "tests/support/FileProbes.hpp"
#include "tests/support/ProcessState.hpp"
#include "tests/support/TemporaryDirectory.hpp"
#include "tests/support/UnwaitableLauncher.hpp"
#include "tests/support/WaitUntil.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

using test::run;
void writeScript(const fs::path& path, const std::string& body)
{
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(path, fs::perms::owner_all);
}

class CommandRunnerTest : public ::testing::Test {
protected:
    void SetUp() override { ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1); }

    bool leftOutputFiles() const
    {
        for (const auto& entry : fs::directory_iterator(runtime.path()))
            if (entry.path().filename().string().starts_with("quorvel-command-"))
                return true;
        return false;
    }

    test::TemporaryDirectory runtime;
    test::TemporaryDirectory folder;
    const CommandRunner& runner = CommandRunner::shared();
};

TEST_F(CommandRunnerTest, ReturnsTheStatusAndExactlyWhatTheProgramWrote)
{
    const auto result
        = run(runner.run("/bin/sh", { "-c", "printf 'one\\ntwo\\n'; echo oops >&2; exit 3" }, std::nullopt, 10));
    EXPECT_EQ(result, (CommandRunner::Result { 3, bytesOf("one\ntwo\n") }));
    EXPECT_FALSE(leftOutputFiles());
}

TEST_F(CommandRunnerTest, AGivenEnvironmentIsTheWholeEnvironment)
{
    const auto result
        = run(runner.run("/usr/bin/env", {}, std::map<std::string, std::string> { { "ONLY", "this" } }, 10));
    EXPECT_EQ(textOf(result.output), "ONLY=this\n");
}

TEST_F(CommandRunnerTest, AProgramThatCannotStartLeavesNoOutputFile)
{
    EXPECT_THROW(run(runner.run(folder / "missing", {}, std::nullopt, 10)), std::system_error);
    EXPECT_FALSE(leftOutputFiles());
}

TEST_F(CommandRunnerTest, AProgramEndingBeforeItsTimeOutIsNotStopped)
{
    const auto result = run(runner.run("/bin/sh", { "-c", "sleep 0.2; echo done" }, std::nullopt, 1.5));
    EXPECT_EQ(result, (CommandRunner::Result { 0, bytesOf("done\n") }));
}

TEST_F(CommandRunnerTest, TheTimeOutStopsTheProgram)
{
    const auto start = SteadyClock::now();
    EXPECT_THROW(run(runner.run("/bin/sleep", { "30" }, std::nullopt, 0.3)), CommandRunner::TimedOut);
    EXPECT_LT(SteadyClock::now() - start, std::chrono::seconds(2));
}

TEST_F(CommandRunnerTest, AProgramIgnoringTerminateIsKilledWithItsChildrenAfterTheGroupChecks)
{
    const auto childFile = folder / "child";
    const auto start = SteadyClock::now();
    EXPECT_THROW(run(runner.run("/bin/sh",
                     { "-c", "trap '' TERM; sleep 30 & echo $! > \"$1\"; wait; wait", "sh", childFile.string() },
                     std::nullopt, 0.3)),
        CommandRunner::TimedOut);
    const auto elapsed = SteadyClock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(2100)); // the time-out and about 20 checks
    EXPECT_LT(elapsed, std::chrono::seconds(5));
    pid_t child = 0;
    std::ifstream(childFile) >> child;
    ASSERT_GT(child, 0);
    EXPECT_TRUE(test::waitUntil([&] { return !test::isAlive(child); }));
}

TEST_F(CommandRunnerTest, OutputIsCollectedUpToTheLimit)
{
    const auto limit = std::to_string(OutputLimit::maximumSize);
    const auto full = run(runner.run("/bin/sh", { "-c", "head -c " + limit + " /dev/zero" }, std::nullopt, 20));
    EXPECT_EQ(full.output.size(), static_cast<std::size_t>(OutputLimit::maximumSize));

    // Ending before the limit is noticed while it runs still fails the run.
    EXPECT_THROW(run(runner.run("/bin/sh", { "-c", "head -c $((" + limit + " + 1)) /dev/zero" }, std::nullopt, 20)),
        OutputLimit::Exceeded);
    EXPECT_FALSE(leftOutputFiles());
}

TEST_F(CommandRunnerTest, AProgramWritingWithoutEndIsKilledOnceItPassesTheLimit)
{
    const auto pidFile = folder / "pid";
    const auto start = SteadyClock::now();
    EXPECT_THROW(run(runner.run("/bin/sh",
                     { "-c", "echo $$ > \"$1\"; while :; do head -c 1048576 /dev/zero; sleep 0.01; done", "sh",
                         pidFile.string() },
                     std::nullopt, 60)),
        OutputLimit::Exceeded);
    EXPECT_LT(SteadyClock::now() - start, std::chrono::seconds(20)); // long before the time-out
    pid_t pid = 0;
    std::ifstream(pidFile) >> pid;
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(test::waitUntil([&] { return !test::isAlive(pid); }));
}

TEST_F(CommandRunnerTest, AFailedWaitStopsTheProgram)
{
    const auto launcher = std::make_shared<test::UnwaitableLauncher>();
    const CommandRunner unwaitable(launcher, Runtime::shared().clock());
    EXPECT_THROW(run(unwaitable.run("/bin/sleep", { "60" }, std::nullopt, 60)), std::system_error);
    ASSERT_TRUE(launcher->started);
    const pid_t pid = launcher->started->pid();
    EXPECT_TRUE(test::waitUntil([&] { return !test::isAlive(pid); }));
    EXPECT_FALSE(leftOutputFiles());
}

// A launched program that only records what is done to it.
class RecordedProcess : public LaunchedProcess {
public:
    explicit RecordedProcess(int checksUntilGone)
        : checksLeft_(checksUntilGone)
    {
    }
    pid_t pid() const override { return 1234; }
    bool isRunning() const override { return running; }
    void terminate() override { ++terminates; }
    bool groupExists() const override { return checksLeft_-- > 1; }
    void killGroup() override { ++kills; }
    boost::asio::awaitable<ProcessEnd> end() override { co_return ProcessEnd { 0, std::nullopt }; }
    void whenEnded(MoveOnlyFunction<void(ProcessEnd)> action) override { action(ProcessEnd { 0, std::nullopt }); }

    bool running = true;
    std::atomic<int> terminates = 0;
    std::atomic<int> kills = 0;

private:
    mutable std::atomic<int> checksLeft_;
};

TEST(TerminateProcessGroup, KillsTheGroupOnlyWhenItOutlastsTheChecks)
{
    const auto clock = Runtime::shared().clock();

    const auto quick = std::make_shared<RecordedProcess>(3); // gone at the third check
    auto start = SteadyClock::now();
    auto stop = terminateProcessGroup(quick, clock);
    ASSERT_TRUE(stop);
    run(stop->result());
    EXPECT_LT(SteadyClock::now() - start, std::chrono::milliseconds(1500)); // not the two seconds of checks
    EXPECT_EQ(quick->terminates, 1);
    EXPECT_EQ(quick->kills, 0);

    const auto stubborn = std::make_shared<RecordedProcess>(1000);
    start = SteadyClock::now();
    stop = terminateProcessGroup(stubborn, clock);
    ASSERT_TRUE(stop);
    run(stop->result());
    EXPECT_GE(SteadyClock::now() - start, std::chrono::milliseconds(1900));
    EXPECT_EQ(stubborn->kills, 1);

    const auto ended = std::make_shared<RecordedProcess>(0);
    ended->running = false;
    EXPECT_FALSE(terminateProcessGroup(ended, clock));
    EXPECT_EQ(ended->terminates, 0);
}

class ExecutableLocatorTest : public ::testing::Test {
protected:
    ExecutableLocatorTest()
    {
        fs::create_directories(first);
        fs::create_directories(second);
    }

    std::optional<fs::path> locate(const std::string& name, std::optional<fs::path> shell)
    {
        const ExecutableLocator locator({ { first, second }, std::move(shell) }, CommandRunner::shared());
        return run(locator.locate(name));
    }

    // A login shell that records its arguments, then runs `body`.
    fs::path fakeShell(const std::string& body)
    {
        const auto shell = folder / "fake-shell";
        writeScript(shell,
            "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + (folder / "shell-args").string() + "\"\n" + body);
        return shell;
    }

    test::TemporaryDirectory folder;
    const fs::path first = folder / "first";
    const fs::path second = folder / "second";
};

TEST_F(ExecutableLocatorTest, TheFirstFolderWithAnExecutableWinsWithoutAShell)
{
    writeScript(second / "tool", "exit 0");
    std::ofstream(first / "tool") << "not executable";
    const auto shell = fakeShell("exit 0");
    EXPECT_EQ(locate("tool", shell), second / "tool");
    writeScript(first / "tool", "exit 0");
    EXPECT_EQ(locate("tool", shell), first / "tool");
    EXPECT_FALSE(fs::exists(folder / "shell-args"));
}

TEST_F(ExecutableLocatorTest, TheLoginShellGetsTheNameAsItsFirstParameter)
{
    const auto target = folder / "elsewhere-tool";
    writeScript(target, "exit 0");
    const auto shell = fakeShell("echo 'Welcome back!'\necho\necho '  " + target.string() + "\t'");
    const std::string name = "my tool; touch quorvel-pwned $(touch quorvel-pwned)";

    EXPECT_EQ(locate(name, shell), target);
    EXPECT_EQ(test::contentsOf(folder / "shell-args"), "-lc\ncommand -v \"$1\"\nfake-shell\n" + name + "\n");
    EXPECT_FALSE(fs::exists("quorvel-pwned"));
}

TEST_F(ExecutableLocatorTest, AnythingButTheAbsolutePathOfAnExecutableIsNone)
{
    for (const std::string& output : std::vector<std::string> {
             "alias codex='npx codex'", "codex", "", "/nonexistent/codex", (folder / "first").string() }) {
        EXPECT_FALSE(locate("codex", fakeShell("echo \"" + output + "\""))) << output;
    }
    EXPECT_FALSE(locate("codex", folder / "no-such-shell"));
    EXPECT_FALSE(locate("codex", std::nullopt));
    EXPECT_FALSE(locate("../first/tool", fakeShell("exit 0")));
    EXPECT_FALSE(locate("", fakeShell("exit 0")));
}

TEST_F(ExecutableLocatorTest, ARealLoginShellFindsATool)
{
    const auto found = locate("sh", fs::path("/bin/sh"));
    ASSERT_TRUE(found);
    EXPECT_TRUE(isExecutableFile(*found));
    EXPECT_EQ(found->filename(), "sh");

    EXPECT_FALSE(locate("sh; touch quorvel-pwned; $(touch quorvel-pwned)", fs::path("/bin/sh")));
    EXPECT_FALSE(fs::exists("quorvel-pwned"));
}

} // namespace
} // namespace quorvel

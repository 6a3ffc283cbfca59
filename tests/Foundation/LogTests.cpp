// The log where no journal runs (containers, many desktops, CI): every message is a line on
// standard error; and the program ends that bypass their own quit.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "Foundation/Log.hpp"
#include "Foundation/UnexpectedEndLog.hpp"
#include "tests/support/ChildProcess.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace quorvel {
namespace {

// What the process writes to standard error while `write` runs.
template <class Write> std::string standardErrorOf(Write write)
{
    test::TemporaryDirectory folder;
    const auto file = folder / "stderr";
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    const int capture = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ::dup2(capture, STDERR_FILENO);
    ::close(capture);
    write();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    return text.str();
}

TEST(LogTest, WithoutTheJournalEveryMessageIsALineOnStandardError)
{
    if (std::filesystem::exists("/run/systemd/journal/socket"))
        GTEST_SKIP() << "the journal runs on this machine";
    const auto written = standardErrorOf([] {
        Log("co.example.probe", "model").error("quick 호출 실패(1회): timed out");
        Log("co.example.probe", "helper").notice("two\nlines");
    });
    EXPECT_EQ(written,
        "co.example.probe [model] error: quick 호출 실패(1회): timed out\n"
        "co.example.probe [helper] notice: two\nlines\n");
}

// An end that bypasses the program's own quit (which logs its reason itself) is logged on its way.
TEST(LogTest, EndsThatBypassTheProgramsQuitAreLogged)
{
    if (std::filesystem::exists("/run/systemd/journal/socket"))
        GTEST_SKIP() << "the journal runs on this machine";
    struct Case {
        const char* name;
        void (*end)();
        const char* logged;
    };
    const Case cases[] = {
        { "exit", [] { std::exit(0); }, "co.example.probe [helper] fault: The probe ends through exit(), not through its own quit\n" },
        { "uncaught exception", [] { std::thread([] { throw std::runtime_error("the disk is gone"); }).join(); },
            "co.example.probe [helper] fault: The probe ends on an uncaught exception: the disk is gone\n" },
    };
    for (const auto& [name, end, logged] : cases) {
        SCOPED_TRACE(name);
        test::TemporaryDirectory folder;
        const auto file = folder / "stderr";
        test::ChildProcess child([&] {
            const int capture = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            ::dup2(capture, STDERR_FILENO);
            logUnexpectedEnds(Log("co.example.probe", "helper"), "The probe");
            end();
            return true;
        });
        child.succeeded(); // waits for its end
        std::stringstream text;
        text << std::ifstream(file).rdbuf();
        // The handler in place before may add its own lines after it.
        EXPECT_TRUE(text.str().starts_with(logged)) << text.str();
    }
}

} // namespace
} // namespace quorvel

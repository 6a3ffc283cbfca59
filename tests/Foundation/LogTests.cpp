// The log where no journal runs (containers, many desktops, CI): every message is a line on
// standard error.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "Foundation/Log.hpp"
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

} // namespace
} // namespace quorvel

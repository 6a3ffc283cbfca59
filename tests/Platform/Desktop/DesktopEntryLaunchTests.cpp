#include "Platform/Desktop/DesktopEntryLaunch.hpp"

#include <sys/stat.h>

#include <fstream>

#include "Platform/Desktop/DesktopExec.hpp"
#include "tests/support/TemporaryDirectory.hpp"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using Arguments = std::vector<std::string>;

TEST(DesktopExec, LaunchArgumentsLeaveOutFieldCodes)
{
    const std::vector<std::pair<std::string, std::optional<Arguments>>> cases {
        { "app %U", Arguments { "app" } },
        { "app --open %f --icon %i %c %k", Arguments { "app", "--open", "--icon" } },
        { "app --file=%f 100%% \"%%u\"", Arguments { "app", "--file=", "100%", "%u" } },
        { R"(app "say \\"hi\\"" "" %F)", Arguments { "app", "say \"hi\"", "" } },
        { R"(app "%U")", Arguments { "app" } },
        { "%U", std::nullopt },
        { "app \"open", std::nullopt },
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(DesktopExec::launchArguments(value), expected) << value;
    EXPECT_EQ(DesktopExec::arguments("app %U 100%%"), (Arguments { "app", "%U", "100%" }));
}

class DesktopEntryLaunchTest : public testing::Test {
protected:
    fs::path program(const fs::path& file, bool executable = true)
    {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "#!/bin/true\n";
        ::chmod(file.c_str(), executable ? 0700 : 0600);
        return file;
    }
    static DesktopApps::Entry entry(std::optional<std::string> exec)
    {
        DesktopApps::Entry made { "org.example.App", "App", std::nullopt, false, std::nullopt, std::move(exec), std::nullopt };
        return made;
    }

    test::TemporaryDirectory folder;
};

TEST_F(DesktopEntryLaunchTest, AProgramWithoutAFolderIsFoundOnTheAbsoluteSearchFolders)
{
    program(folder / "relative" / "app");
    const fs::path found = program(folder / "bin" / "app");
    program(folder / "later" / "app");
    program(folder / "first" / "app", false);
    const std::string search = "relative:" + (folder / "first").string() + ":" + (folder / "bin").string() + ":"
        + (folder / "later").string();

    const auto launch = DesktopEntryLaunch::command(entry("app --new-window %U"), search);
    ASSERT_TRUE(launch);
    EXPECT_EQ(launch->executable, found);
    EXPECT_EQ(launch->arguments, Arguments { "--new-window" });
    EXPECT_TRUE(launch->newSession);
}

TEST_F(DesktopEntryLaunchTest, EntriesThatNameNoRunnableProgramStartNothing)
{
    program(folder / "bin" / "app");
    const std::string search = (folder / "bin").string();
    for (const std::optional<std::string>& exec : std::vector<std::optional<std::string>> {
             std::nullopt, "missing %U", "\"app", "bin/app", (folder / "bin" / "none").string(), "%U" })
        EXPECT_FALSE(DesktopEntryLaunch::command(entry(exec), search)) << exec.value_or("(none)");
    EXPECT_TRUE(DesktopEntryLaunch::command(entry((folder / "bin" / "app").string()), ""));
}

} // namespace
} // namespace quorvel

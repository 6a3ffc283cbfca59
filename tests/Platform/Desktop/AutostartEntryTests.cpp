#include "Platform/Desktop/AutostartEntry.hpp"
#include "Platform/Desktop/DesktopExec.hpp"

#include "tests/support/FileProbes.hpp"
#include "tests/support/ScopedEnvironment.hpp"
#include "tests/support/Subprocess.hpp"
#include "tests/support/TemporaryDirectory.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

namespace quorvel {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& file)
{
    std::ifstream stream(file);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

TEST(DesktopExec, QuotesOnlyWhatNeedsItAndReadsItBack)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string value;
    };
    const std::vector<Case> cases {
        { { "/opt/quorvel/bin/quorvel-helper" }, "/opt/quorvel/bin/quorvel-helper" },
        { { "/opt/Quorvel Helper/bin/x" }, R"("/opt/Quorvel Helper/bin/x")" },
        // A literal quote takes a backslash inside the quotes, which the string escapes double.
        { { R"(/a "b"/x)" }, R"("/a \\"b\\"/x")" },
        { { R"(/a\b)" }, R"("/a\\\\b")" },
        { { "/a$b`c" }, R"("/a\\$b\\`c")" },
        { { "/100%/x" }, "/100%%/x" },
        { { "/a b/100%" }, R"("/a b/100%%")" },
        { { "/a\nb" }, R"("/a\nb")" },
        { { "/bin/x", "--flag", "" }, R"(/bin/x --flag "")" },
    };
    for (const auto& [arguments, value] : cases) {
        EXPECT_EQ(DesktopExec::value(arguments), value);
        EXPECT_EQ(DesktopExec::arguments(value), arguments) << value;
    }
}

TEST(DesktopExec, BrokenQuotingReadsAsNothing)
{
    for (const std::string value : { R"("/a b)", R"("/a\)", "", "   " })
        EXPECT_FALSE(DesktopExec::arguments(value)) << value;
    EXPECT_EQ(DesktopExec::arguments(R"(/a\sb  c)"), (std::vector<std::string> { "/a", "b", "c" }));
}

class AutostartEntryTest : public testing::Test {
protected:
    AutostartEntryTest()
    {
        fs::create_directories(program.parent_path());
        test::writeFile(program, "#!/bin/sh\n");
    }

    test::TemporaryDirectory folder;
    test::ScopedEnvironment config { { { "XDG_CONFIG_HOME", (folder / "config").string() } } };
    // An installation path with a space, a quote and a percent sign.
    const fs::path program = folder / R"(Apps/My "Best" 100% Quorvel/helper/Quorvel Helper/bin/quorvel-helper)";
    const fs::path file = AutostartEntry::fileFor("co.brenlow.quorvel.helper");
    AutostartEntry entry { file, program, "Quorvel Helper" };
};

TEST_F(AutostartEntryTest, EnabledEntryIsAValidDesktopEntryThatNamesTheHelper)
{
    EXPECT_EQ(file, folder / "config" / "autostart" / "co.brenlow.quorvel.helper.desktop");
    EXPECT_EQ(entry.status(), AutostartEntry::Status::notRegistered);

    entry.enable();
    EXPECT_EQ(entry.status(), AutostartEntry::Status::enabled);
    struct stat info { };
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
    EXPECT_EQ(readFile(file), entry.contents());
    EXPECT_EQ(test::Subprocess::run({ { "/usr/bin/desktop-file-validate", file.string() } }), 0) << readFile(file);

    entry.disable();
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(entry.status(), AutostartEntry::Status::notRegistered);
}

TEST_F(AutostartEntryTest, AnEntryOfAnotherProgramIsNotOurs)
{
    const std::string other = "[Desktop Entry]\nType=Application\nName=Other\nExec=/opt/other/quorvel-helper\n";
    test::writeFile(file, other);
    EXPECT_EQ(entry.status(), AutostartEntry::Status::notRegistered);
    entry.disable();
    EXPECT_EQ(readFile(file), other);

    // Ours, but hidden, or with arguments, or in another group: not enabled either.
    const std::string exec = "Exec=" + DesktopExec::value({ program.string() }) + "\n";
    for (const std::string& text : { "[Desktop Entry]\n" + exec + "Hidden=true\n",
             "[Desktop Entry]\nExec=" + DesktopExec::value({ program.string(), "--x" }) + "\n",
             "[Desktop Action x]\n" + exec }) {
        test::writeFile(file, text);
        EXPECT_EQ(entry.status(), AutostartEntry::Status::notRegistered) << text;
    }

    entry.enable();
    EXPECT_EQ(entry.status(), AutostartEntry::Status::enabled);
}

TEST_F(AutostartEntryTest, MissingProgramCannotBeRegistered)
{
    fs::remove(program);
    EXPECT_EQ(entry.status(), AutostartEntry::Status::notFound);
    EXPECT_THROW(entry.enable(), fs::filesystem_error);
    EXPECT_FALSE(fs::exists(file));
}

} // namespace
} // namespace quorvel

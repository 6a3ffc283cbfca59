// The return to a context's work environment on an Xvfb desktop of the test's own with openbox:
// real xterm windows raised through the window manager, and an installed desktop entry started
// by its Exec line.

#include "QuorvelHelper/Shell/WorkEnvironmentOpener.hpp"

#include <algorithm>
#include <fstream>

#include <boost/asio/io_context.hpp>

#include "Foundation/Runtime.hpp"
#include "Platform/Desktop/DesktopApps.hpp"
#include "Platform/Processes/ProcessLauncher.hpp"
#include "Platform/X11/X11WindowActivator.hpp"
#include "tests/support/Subprocess.hpp"
#include "tests/support/TemporaryDirectory.hpp"
#include "tests/support/WaitUntil.hpp"
#include "tests/support/XvfbDesktop.hpp"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

namespace fs = std::filesystem;

class WorkEnvironmentOpenerTest : public testing::Test {
protected:
    // The applications folder with the probe's entry: quotes with escaped quotes inside, a field
    // code and a literal percent sign.
    fs::path writeApplications() const
    {
        fs::create_directories(folder / "applications");
        fs::create_directories(output);
        std::ofstream(folder / "applications" / "quorvelprobe.desktop")
            << "[Desktop Entry]\nType=Application\nName=Probe\nStartupWMClass=QuorvelProbe\n"
            << "Exec=touch \"" << output.string() << "/say \\\\\"hi\\\\\"\" %U " << output.string() << "/100%%\n";
        return folder / "applications";
    }

    // What xdotool prints, without the line end; its exit status is not checked (a search that
    // finds nothing fails).
    std::string ask(std::vector<std::string> arguments) const
    {
        arguments.insert(arguments.begin(), "/usr/bin/xdotool");
        test::Subprocess process({ std::move(arguments), desktop.environment(), false, true });
        std::string output = process.readToEnd(std::chrono::seconds(30));
        process.wait(std::chrono::seconds(30));
        while (!output.empty() && output.back() == '\n')
            output.pop_back();
        return output;
    }
    std::string activeWindow() const { return desktop.activeWindow(); }
    bool isShown(std::uint32_t window) const
    {
        return ask({ "search", "--onlyvisible", "--class", "QuorvelProbe" }).find(std::to_string(window))
            != std::string::npos;
    }
    // Runs what the opener hands to the main executor until the condition holds.
    bool runUntil(const std::function<bool()>& condition)
    {
        return test::waitUntil([&] {
            context.poll();
            context.restart();
            return condition();
        });
    }

    test::XvfbDesktop desktop;
    test::TemporaryDirectory folder;
    fs::path output = folder / "output";
    std::shared_ptr<const DesktopApps> apps
        = std::make_shared<const DesktopApps>(std::vector<fs::path> { writeApplications() });
    boost::asio::io_context context;
    std::shared_ptr<WorkEnvironmentOpener> opener = WorkEnvironmentOpener::make({ apps,
        std::make_shared<X11WindowActivator>(X11WindowActivator::Options { desktop.display(), apps }),
        ProcessLauncher::shared(), context.get_executor(), Runtime::shared().workerExecutor() });
};

TEST_F(WorkEnvironmentOpenerTest, AMinimisedWindowWithTheRecordedTitleIsRestoredAndFocused)
{
    const auto probe = desktop.openXterm("QuorvelProbe", "notes.txt - probe", 100, 100);
    const auto other = desktop.openXterm("OtherApp", "elsewhere", 600, 300);
    desktop.xdotool({ "windowminimize", "--sync", std::to_string(probe.id) });
    ASSERT_FALSE(isShown(probe.id));

    ASSERT_TRUE(opener->open({ "quorvelprobe", "notes.txt - probe", std::nullopt }));
    EXPECT_TRUE(runUntil([&] { return activeWindow() == std::to_string(probe.id) && isShown(probe.id); }))
        << activeWindow();
    EXPECT_TRUE(fs::is_empty(output)); // a running app is not started again
}

TEST_F(WorkEnvironmentOpenerTest, AnAppWithoutWindowsStartsFromItsEntryWithTheQuotedArgumentsAndNoFieldCodes)
{
    ASSERT_TRUE(opener->open({ "quorvelprobe", "notes.txt - probe", std::nullopt }));
    EXPECT_TRUE(runUntil([&] { return fs::exists(output / "say \"hi\"") && fs::exists(output / "100%"); }));
    std::vector<std::string> made;
    for (const auto& file : fs::directory_iterator(output))
        made.push_back(file.path().filename());
    std::ranges::sort(made);
    EXPECT_EQ(made, (std::vector<std::string> { "100%", "say \"hi\"" }));
}

TEST_F(WorkEnvironmentOpenerTest, AnAppThatIsNotInstalledIsNotOpened)
{
    EXPECT_FALSE(opener->open({ "org.example.missing", "notes.txt", std::nullopt }));
    EXPECT_FALSE(opener->open({ "../../usr/bin/touch", std::nullopt, std::nullopt }));
}

} // namespace
} // namespace quorvel

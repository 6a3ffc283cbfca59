#include "Platform/Updates/InstallationSwap.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "Platform/Updates/UpdateError.hpp"
#include "Platform/Updates/UpdateWorkspace.hpp"
#include "tests/support/FileProbes.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

class InstallationSwapTest : public testing::Test {
protected:
    InstallationSwapTest()
    {
        fs::create_directories(installation / "bin");
        std::ofstream(installation / "bin" / "quorvel") << "old";
    }

    std::set<std::string> besideInstallation() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(installation.parent_path()))
            names.insert(entry.path().filename().string());
        return names;
    }

    test::TemporaryDirectory folder;
    const fs::path installation = folder / "Apps" / "Quorvel";
};

TEST_F(InstallationSwapTest, TheStagedBundleTakesThePlaceAndTheOldOneWaitsInTheWorkspace)
{
    UpdateWorkspace workspace(installation);
    EXPECT_EQ(workspace.folder().parent_path(), installation.parent_path());
    EXPECT_TRUE(workspace.folder().filename().string().starts_with(".Quorvel-update-"));
    EXPECT_EQ(test::modeOf(workspace.folder()), 0700u);
    const auto staged = workspace.staging() / "Quorvel";
    fs::create_directories(staged / "bin");
    std::ofstream(staged / "bin" / "quorvel") << "new";

    InstallationSwap::swap(installation, staged, workspace.backup());
    workspace.keep();

    EXPECT_EQ(test::contentsOf(installation / "bin" / "quorvel"), "new");
    EXPECT_EQ(test::contentsOf(workspace.backup() / "bin" / "quorvel"), "old");
    const auto kept = workspace.folder();
    { const UpdateWorkspace moved = std::move(workspace); }
    EXPECT_TRUE(fs::exists(kept));

    // Only this installation's workspaces go; look-alikes and links stay.
    fs::create_directory(folder / "Apps" / ".Quorvel-update-long-name");
    fs::create_directory(folder / "Apps" / ".Other-update-abcdef");
    fs::create_directory(folder / "elsewhere");
    fs::create_directory_symlink(folder / "elsewhere", folder / "Apps" / ".Quorvel-update-linked");
    UpdateWorkspace::removeLeftovers(installation);
    EXPECT_EQ(besideInstallation(),
        (std::set<std::string> { "Quorvel", ".Quorvel-update-long-name", ".Other-update-abcdef", ".Quorvel-update-linked" }));
    EXPECT_TRUE(fs::exists(folder / "elsewhere"));
}

TEST_F(InstallationSwapTest, AFailureInTheMiddlePutsTheInstallationBack)
{
    std::filesystem::path workspaceFolder;
    {
        const UpdateWorkspace workspace(installation);
        workspaceFolder = workspace.folder();
        // The staged bundle has gone: the second rename fails after the first has moved the
        // installation aside.
        try {
            InstallationSwap::swap(installation, workspace.staging() / "Quorvel", workspace.backup());
            ADD_FAILURE() << "swapped";
        } catch (const UpdateError& error) {
            EXPECT_EQ(error.code(), UpdateError::Code::fileSystem);
            EXPECT_NE(std::string(error.what()).find("unchanged"), std::string::npos) << error.what();
        }
        EXPECT_FALSE(fs::exists(workspace.backup()));
    }
    EXPECT_EQ(test::contentsOf(installation / "bin" / "quorvel"), "old");
    EXPECT_FALSE(fs::exists(workspaceFolder));
    EXPECT_EQ(besideInstallation(), std::set<std::string> { "Quorvel" });
}

} // namespace
} // namespace quorvel

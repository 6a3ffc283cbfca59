#include "AppSupport/AppIdentity.hpp"

#include "Platform/Bundle.hpp"
#include "tests/support/TemporaryDirectory.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace quorvel {
namespace {

namespace fs = std::filesystem;

class AppIdentityTest : public testing::Test {
protected:
    // A bundle folder whose Info.json holds `info`.
    Bundle bundle(const fs::path& root, const Json& info)
    {
        fs::create_directories(root / "bin");
        std::ofstream(root / "Info.json") << info.dump();
        return *Bundle::at(root);
    }

    test::TemporaryDirectory folder;
    const fs::path dataHome = "/home/user/.local/share";
};

TEST_F(AppIdentityTest, AppKnowsItselfAndWhereItsHelperLives)
{
    const fs::path root = folder / "Apps" / "Quorvel";
    const auto identity = AppIdentity::make(
        bundle(root, { { "CFBundleIdentifier", "co.brenlow.quorvel" }, { "CFBundleName", "Quorvel" } }), "/elsewhere",
        dataHome);
    EXPECT_EQ(identity.bundleIdentifier, "co.brenlow.quorvel");
    EXPECT_FALSE(identity.isHelper);
    EXPECT_EQ(identity.baseIdentifier, "co.brenlow.quorvel");
    EXPECT_EQ(identity.helperIdentifier, "co.brenlow.quorvel.helper");
    EXPECT_EQ(identity.appName, "Quorvel");
    EXPECT_EQ(identity.helperAppName, "Quorvel Helper");
    EXPECT_EQ(identity.mainAppURL, root);
    EXPECT_EQ(identity.helperAppURL, root / "helper" / "Quorvel Helper");
    EXPECT_EQ(identity.supportDirectory, dataHome / "Quorvel");
    EXPECT_EQ(identity.storeFile(), dataHome / "Quorvel" / "quorvel.sqlite");
    const std::array<fs::path, 3> programs { root / "bin" / "quorvel", root / "bin" / "quorvel-mcp",
        root / "helper" / "Quorvel Helper" / "bin" / "quorvel-helper" };
    EXPECT_EQ(identity.programs(), programs);
    EXPECT_EQ(identity.helperBuildKey(), "helperBuild." + (root / "helper" / "Quorvel Helper").string());
}

TEST_F(AppIdentityTest, HelperFindsTheAppTwoFoldersUpAndSharesItsFolder)
{
    const fs::path root = folder / "Quorvel";
    const auto identity = AppIdentity::make(
        bundle(root / "helper" / "Quorvel Helper",
            { { "CFBundleIdentifier", "co.brenlow.quorvel.helper" }, { "CFBundleName", "Quorvel Helper" } }),
        "/elsewhere", dataHome);
    EXPECT_TRUE(identity.isHelper);
    EXPECT_EQ(identity.baseIdentifier, "co.brenlow.quorvel");
    EXPECT_EQ(identity.helperIdentifier, "co.brenlow.quorvel.helper");
    EXPECT_EQ(identity.appName, "Quorvel");
    EXPECT_EQ(identity.mainAppURL, root);
    EXPECT_EQ(identity.helperAppURL, root / "helper" / "Quorvel Helper");
    EXPECT_EQ(identity.supportDirectory, dataHome / "Quorvel");
}

TEST_F(AppIdentityTest, NamesFallBackAndShortHelperNamesGiveNoFolderName)
{
    const auto helper = AppIdentity::make(
        bundle(folder / "h", { { "CFBundleIdentifier", "co.brenlow.quorvel.helper" }, { "CFBundleName", "Helper" } }),
        "/x", dataHome);
    EXPECT_EQ(helper.appName, "");
    EXPECT_EQ(helper.helperAppName, " Helper");

    const auto unnamed = AppIdentity::make(
        bundle(folder / "u", { { "CFBundleIdentifier", "co.example.app" }, { "CFBundleName", 7 } }), "/x", dataHome);
    EXPECT_EQ(unnamed.bundleName, "Quorvel");
    EXPECT_EQ(unnamed.baseIdentifier, "co.example.app");

    // A program outside any bundle acts as the app at the place it was given.
    const auto loose = AppIdentity::make(std::nullopt, "/opt/build/bin", dataHome);
    EXPECT_EQ(loose.bundleIdentifier, "co.brenlow.quorvel");
    EXPECT_FALSE(loose.isHelper);
    EXPECT_EQ(loose.mainAppURL, "/opt/build/bin");
    EXPECT_EQ(loose.supportDirectory, dataHome / "Quorvel");
}

TEST_F(AppIdentityTest, InfoReadersTakeOnlyWellFormedValues)
{
    const auto make = [&](const Json& extra) {
        Json info = { { "CFBundleIdentifier", "co.brenlow.quorvel" } };
        info.update(extra);
        return AppIdentity::make(bundle(folder / "b", info), "/x", dataHome);
    };
    const auto configured = make({ { "QuorvelServerURL", "https://sync.example.com/api" },
        { "QuorvelGoogleClientID", "client-1" }, { "QuorvelGoogleClientSecret", "secret-1" },
        { "QuorvelAppleServicesID", "co.example.web" },
        { "QuorvelAppleReturnURL", "https://example.com/return" } });
    ASSERT_TRUE(configured.serverURL());
    EXPECT_EQ(configured.serverURL()->text(), "https://sync.example.com/api");
    EXPECT_EQ(configured.syncKey(), "syncOn.https://sync.example.com/api");
    EXPECT_EQ(configured.googleClientID(), "client-1");
    EXPECT_EQ(configured.googleClientSecret(), "secret-1");
    ASSERT_TRUE(configured.appleSignInSettings());
    EXPECT_EQ(configured.appleSignInSettings()->servicesID, "co.example.web");

    const auto empty = make({ { "QuorvelServerURL", "" }, { "QuorvelGoogleClientID", "" },
        { "QuorvelAppleServicesID", "co.example.web" }, { "QuorvelAppleReturnURL", "" } });
    EXPECT_FALSE(empty.serverURL());
    EXPECT_FALSE(empty.syncKey());
    EXPECT_FALSE(empty.googleClientID());
    EXPECT_FALSE(empty.googleClientSecret());
    EXPECT_FALSE(empty.appleSignInSettings());

    const auto malformed = make({ { "QuorvelServerURL", "not a url" }, { "QuorvelGoogleClientID", 12 } });
    EXPECT_FALSE(malformed.serverURL());
    EXPECT_FALSE(malformed.googleClientID());
}

TEST_F(AppIdentityTest, OnlyAnHttpsServerAddressWithoutExtrasIsUsed)
{
    const auto make = [&](const std::string& address) {
        return AppIdentity::make(
            bundle(folder / "s", { { "CFBundleIdentifier", "co.brenlow.quorvel" }, { "QuorvelServerURL", address } }), "/x",
            dataHome);
    };
    const std::string accepted[] = { "https://sync.example.com", "https://sync.example.com:8443/api/",
        "HTTPS://Sync.Example.com/api" };
    for (const auto& address : accepted) {
        const auto identity = make(address);
        ASSERT_TRUE(identity.serverURL()) << address;
        // Keys named after the server keep the configured text.
        EXPECT_EQ(identity.serverURL()->text(), address);
        EXPECT_EQ(identity.syncKey(), "syncOn." + address);
        EXPECT_EQ(identity.serverURLRefusal(), std::nullopt);
    }
    const std::string refused[] = { "http://sync.example.com", "ftp://sync.example.com", "wss://sync.example.com",
        "https://user:secret@sync.example.com", "https:///api", "https:sync.example.com",
        "https://sync.example.com/api?tenant=1", "https://sync.example.com/#top", "sync.example.com" };
    for (const auto& address : refused) {
        const auto identity = make(address);
        EXPECT_EQ(identity.serverURL(), std::nullopt) << address;
        EXPECT_EQ(identity.syncKey(), std::nullopt) << address;
        ASSERT_TRUE(identity.serverURLRefusal()) << address;
        // The reason never repeats the address, which may hold a password.
        EXPECT_EQ(identity.serverURLRefusal()->find("secret"), std::string::npos);
    }
    EXPECT_EQ(make("").serverURLRefusal(), std::nullopt);
}

} // namespace
} // namespace quorvel

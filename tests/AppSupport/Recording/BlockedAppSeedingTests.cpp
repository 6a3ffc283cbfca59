// The seeding of the blocked apps over desktop-entry folders in a temporary folder and a real
// settings file.

#include "AppSupport/Recording/BlockedAppSeeding.hpp"

#include <fstream>

#include <gtest/gtest.h>

#include "CapturePolicy/CaptureDecision.hpp"
#include "CapturePolicy/CaptureSettings.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Platform/Desktop/DesktopApps.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using Ids = std::vector<std::string>;

class BlockedAppSeedingTest : public testing::Test {
protected:
    // An application entry named `name` with the desktop-file id `id` in `folder`.
    void entry(const fs::path& folder, const std::string& id, const std::string& name, const std::string& more = "")
    {
        write(folder / (id + ".desktop"), "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + id + "\n" + more);
    }
    static void write(const fs::path& file, const std::string& text)
    {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    Ids candidates() const { return blockedAppCandidates({ user, system }); }
    Ids blocked() const { return standard->stringArray(CaptureSettings::blockedAppBundleIDsKey).value_or(Ids {}); }
    void seed()
    {
        seedBlockedApps(*standard, [this] {
            ++lookups;
            return candidates();
        });
    }

    test::TemporaryDirectory root;
    fs::path user = root / "home" / "applications";
    fs::path system = root / "usr" / "applications";
    std::shared_ptr<UserDefaults> standard = std::make_shared<UserDefaults>(
        SettingsFolder::open(root / "config", NotificationCenter::make()), "co.brenlow.quorvel");
    int lookups = 0;
};

TEST_F(BlockedAppSeedingTest, TakesAppsByTheirUntranslatedNameOrAFragmentOfTheirId)
{
    entry(system, "com.bitwarden.desktop", "Vault"); // by the fragment
    entry(system, "org.example.Vault", "Keychain Access"); // by the name, whatever the id
    entry(system, "org.keepassxc.KeePassXC", "KeePassXC", "Name[ko]=키패스\n");
    entry(system, "org.example.Notes", "Notes", "Name[de]=1Password\n"); // only the untranslated name counts
    entry(system, "org.example.Editor", "Text Editor");
    write(system / "com.lastpass.Link.desktop", "[Desktop Entry]\nType=Link\nName=LastPass\nURL=https://a.b\n");
    write(system / "com.nordpass.broken.desktop", "\x01\x02 not an entry");
    write(system / "Bitwarden.png", "");
    entry(system / "vendor", "com.authy.Authy", "Authy"); // in a subfolder: the id "vendor-com.authy.Authy"
    entry(user, "org.example.Dashlane", "Dashlane", "Hidden=true\n"); // deleted by the user
    entry(system, "org.example.Dashlane", "Dashlane");

    EXPECT_EQ(candidates(),
        (Ids { "com.bitwarden.desktop", "org.example.Vault", "org.keepassxc.KeePassXC", "vendor-com.authy.Authy" }));
}

TEST_F(BlockedAppSeedingTest, AnAppInBothFoldersComesOnceAndMissingFoldersGiveNothing)
{
    entry(user, "com.yubico.Authenticator", "Yubico Authenticator");
    entry(system, "com.yubico.Authenticator", "Yubico Authenticator");
    EXPECT_EQ(candidates(), Ids { "com.yubico.Authenticator" });
    EXPECT_EQ(blockedAppCandidates({ root / "missing", user }), Ids { "com.yubico.Authenticator" });
}

TEST_F(BlockedAppSeedingTest, SeedingAppendsWhatIsNotListedInAnyCaseAndRunsOnce)
{
    standard->set(CaptureSettings::blockedAppBundleIDsKey, Ids { "org.example.Chat", "COM.BITWARDEN.DESKTOP" });
    entry(system, "com.bitwarden.desktop", "Bitwarden");
    entry(user, "com.proton.ProtonPass", "Proton Pass");

    seed();
    EXPECT_EQ(blocked(), (Ids { "org.example.Chat", "COM.BITWARDEN.DESKTOP", "com.proton.ProtonPass" }));
    EXPECT_TRUE(standard->boolean("didSeedBlockedApps"));

    entry(user, "com.dashlane.Dashlane", "Dashlane"); // installed later: never picked up
    seed();
    EXPECT_EQ(lookups, 1);
    EXPECT_EQ(blocked().size(), 3u);
}

TEST_F(BlockedAppSeedingTest, SeedingWithNothingFoundStillWritesTheListAndTheFlag)
{
    entry(system, "org.example.Editor", "Text Editor");
    seed();
    EXPECT_EQ(standard->stringArray(CaptureSettings::blockedAppBundleIDsKey), Ids {});
    EXPECT_TRUE(standard->boolean("didSeedBlockedApps"));
    seed();
    EXPECT_EQ(lookups, 1);
}

TEST_F(BlockedAppSeedingTest, ASeededAppsWindowsAreNotRecorded)
{
    entry(system / "vendor", "org.keepassxc.KeePassXC", "KeePassXC", "StartupWMClass=KeePassXC\n");
    seed();

    const DesktopApps apps({ user, system });
    const auto appID = apps.appID({ .instance = "keepassxc", .className = "KeePassXC" });
    ASSERT_EQ(appID, "vendor-org.keepassxc.KeePassXC");
    const auto decision = CaptureDecision::front(appID, std::nullopt, CaptureSettings::blocklist(*standard));
    EXPECT_EQ(decision.skipReason(), SkipReason::blockedApp);
}

} // namespace
} // namespace quorvel

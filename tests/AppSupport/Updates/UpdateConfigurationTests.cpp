#include "AppSupport/Updates/UpdateConfiguration.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "Platform/Bundle.hpp"
#include "tests/support/LogRecorder.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

const std::string key = base64Encode(Bytes(32, 9));

class UpdateConfigurationTest : public testing::Test {
protected:
    Json info(Json changes = Json::object()) const
    {
        Json values = { { "CFBundleIdentifier", "co.brenlow.quorvel" }, { "CFBundleVersion", "312" },
            { "SUFeedURL", "https://updates.example.com/feed.json" }, { "SUPublicEDKey", key } };
        for (const auto& [name, value] : changes.items()) {
            if (value.is_null())
                values.erase(name);
            else
                values[name] = value;
        }
        return values;
    }

    AppIdentity identity(const Json& values) const
    {
        fs::create_directories(installation / "bin");
        std::ofstream(installation / "Info.json") << values.dump();
        return AppIdentity::make(Bundle::at(installation), "/elsewhere", folder / "data");
    }

    test::TemporaryDirectory folder;
    const fs::path installation = folder / "Apps" / "Quorvel";
};

TEST_F(UpdateConfigurationTest, ReadsTheFeedTheKeyTheBuildAndTheInstallation)
{
    const auto made = UpdateConfiguration::make(identity(info()), "aarch64");
    ASSERT_TRUE(std::holds_alternative<UpdateConfiguration>(made)) << std::get<UpdateConfiguration::Off>(made).reason;
    const auto& configuration = std::get<UpdateConfiguration>(made);
    EXPECT_EQ(configuration.feedURL.text(), "https://updates.example.com/feed.json");
    EXPECT_EQ(configuration.publicKey, *ArchiveSignature::publicKey(key));
    EXPECT_EQ(configuration.bundleIdentifier, "co.brenlow.quorvel");
    EXPECT_EQ(configuration.runningVersion, "312");
    EXPECT_EQ(configuration.installation, installation);
    EXPECT_EQ(configuration.architecture, "aarch64");
}

TEST_F(UpdateConfigurationTest, MissingOrMalformedKeysTurnUpdatesOff)
{
    for (const Json& changes : std::vector<Json> { { { "SUFeedURL", nullptr } }, { { "SUPublicEDKey", nullptr } },
             { { "SUFeedURL", "" } }, { { "SUPublicEDKey", "" } }, { { "SUFeedURL", 5 } },
             { { "SUFeedURL", "http://updates.example.com/feed.json" } }, { { "SUFeedURL", "not an address" } },
             { { "SUPublicEDKey", base64Encode(Bytes(31, 9)) } }, { { "SUPublicEDKey", "%%%%" } },
             { { "CFBundleVersion", nullptr } }, { { "CFBundleVersion", "3.1-beta" } } })
        EXPECT_TRUE(std::holds_alternative<UpdateConfiguration::Off>(UpdateConfiguration::make(identity(info(changes)))))
            << changes.dump();
}

TEST_F(UpdateConfigurationTest, AnInstallationTheUserMayNotReplaceTurnsUpdatesOff)
{
    const auto app = identity(info());
    for (const fs::path& readOnly : { installation.parent_path(), installation }) {
        fs::permissions(readOnly, fs::perms::owner_write, fs::perm_options::remove);
        const auto made = UpdateConfiguration::make(app);
        fs::permissions(readOnly, fs::perms::owner_write, fs::perm_options::add);
        ASSERT_TRUE(std::holds_alternative<UpdateConfiguration::Off>(made)) << readOnly;
        EXPECT_NE(std::get<UpdateConfiguration::Off>(made).reason.find("not writable"), std::string::npos);
    }
    EXPECT_TRUE(std::holds_alternative<UpdateConfiguration>(UpdateConfiguration::make(app)));
}

TEST_F(UpdateConfigurationTest, LoadingLogsOneLineWhenUpdatesAreOff)
{
    const test::LogRecorder log;
    EXPECT_TRUE(UpdateConfiguration::load(identity(info())));
    EXPECT_FALSE(UpdateConfiguration::load(identity(info({ { "SUPublicEDKey", nullptr } }))));
    const auto entries = log.entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].category, "update");
    EXPECT_NE(entries[0].message.find("no update key"), std::string::npos) << entries[0].message;
}

} // namespace
} // namespace quorvel

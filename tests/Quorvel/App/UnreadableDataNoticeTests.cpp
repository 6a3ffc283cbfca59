// The notice of the data the app could not read at launch, over settings files in a temporary
// folder.
#include <gtest/gtest.h>

#include "Foundation/NotificationCenter.hpp"
#include "Platform/DataAtRest.hpp"
#include "Platform/Settings/SettingsDomain.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "Quorvel/App/UnreadableDataNotice.hpp"
#include "tests/support/FileProbes.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

TEST(UnreadableDataNoticeTest, AnUnreadableSettingsFileIsKeptAsideAndNamedWithTheStore)
{
    const test::TemporaryDirectory root;
    const fs::path folder = root / "settings";
    const fs::path broken = folder / "co.example.app.json";
    ensurePrivateFolder(folder);
    writePrivateFileAtomically(broken, std::string_view(R"({"onboardingState": "compl)"));
    writePrivateFileAtomically(folder / "co.example.app.helper.json", std::string_view(R"({"recordingEnabled": true})"));
    UserDefaults standard(SettingsFolder::open(folder, NotificationCenter::make()), "co.example.app");
    standard.addSuite("co.example.app.helper");
    const fs::path store = root / "quorvel.sqlite";

    const auto notice = UnreadableDataNotice::find(standard, store, "file is not a database");
    ASSERT_EQ(notice.settings.size(), 1u);
    const auto& settings = notice.settings.front();
    EXPECT_EQ(settings.file, broken);
    EXPECT_EQ(settings.copy, folder / "co.example.app.json.corrupt");
    EXPECT_FALSE(settings.reason.empty());
    EXPECT_EQ(test::contentsOf(folder / "co.example.app.json.corrupt"), R"({"onboardingState": "compl)");
    EXPECT_FALSE(fs::exists(broken));
    EXPECT_EQ(standard.object("onboardingState"), std::nullopt) << "the defaults are in use";
    EXPECT_TRUE(standard.boolean("recordingEnabled")) << "the readable suite is read as before";
    EXPECT_EQ(notice.store, (UnreadableDataNotice::StoreFile { store, "file is not a database" }));

    EXPECT_EQ(notice.title(AppLanguage::Resolved::english), "Some of Quorvel's data could not be read");
    EXPECT_EQ(notice.paragraphs(AppLanguage::Resolved::english),
        (std::vector<std::string> { "The settings file " + broken.string() + " could not be read. It was kept as "
                + settings.copy->string() + ", and the default settings are in use.",
            "The store " + store.string()
                + " could not be opened (file is not a database), so nothing can be shown or recorded. The file is "
                  "left as it is." }));
    EXPECT_EQ(notice.paragraphs(AppLanguage::Resolved::korean).size(), 2u);
    EXPECT_NE(notice.title(AppLanguage::Resolved::korean), notice.title(AppLanguage::Resolved::english));

    // Found again in the same run: the copy is still told; with a store that opened, only it.
    const auto again = UnreadableDataNotice::find(standard, store, std::nullopt);
    EXPECT_EQ(again.settings, notice.settings);
    EXPECT_FALSE(again.store);

    UserDefaults readable(SettingsFolder::open(root / "other", NotificationCenter::make()), "co.example.app");
    EXPECT_TRUE(UnreadableDataNotice::find(readable, store, std::nullopt).isEmpty());
}

TEST(UnreadableDataNoticeTest, ASettingsFileTooLargeToReadIsSaidToBeSo)
{
    const test::TemporaryDirectory root;
    const fs::path folder = root / "settings";
    const fs::path large = folder / "co.example.app.json";
    ensurePrivateFolder(folder);
    const std::string padded = R"({"recordingEnabled": true})" + std::string(SettingsDomain::maximumFileSize, ' ');
    writePrivateFileAtomically(large, std::string_view(padded));
    UserDefaults standard(SettingsFolder::open(folder, NotificationCenter::make()), "co.example.app");

    const auto notice = UnreadableDataNotice::find(standard, root / "quorvel.sqlite", std::nullopt);
    ASSERT_EQ(notice.settings.size(), 1u);
    const auto& settings = notice.settings.front();
    EXPECT_TRUE(settings.tooLarge);
    ASSERT_EQ(settings.copy, folder / "co.example.app.json.corrupt");
    EXPECT_EQ(notice.paragraphs(AppLanguage::Resolved::english),
        (std::vector<std::string> { "The settings file " + large.string() + " could not be read: it is larger than 4 MB. "
                                    "It was kept as " + settings.copy->string() + ", and the default settings are in use." }));
    EXPECT_NE(notice.paragraphs(AppLanguage::Resolved::korean).front().find("4 MB"), std::string::npos);
}

} // namespace
} // namespace quorvel

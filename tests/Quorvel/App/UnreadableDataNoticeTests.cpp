// The notice of the data the app could not read at launch, over settings files in a temporary
// folder.
#include <gtest/gtest.h>

#include <tuple>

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

    const auto notice = UnreadableDataNotice::find(
        standard, store, StoreFailure { StoreFailure::Kind::notAStore, R"(sqlite("file is not a database"))" });
    ASSERT_EQ(notice.settings.size(), 1u);
    const auto& settings = notice.settings.front();
    EXPECT_EQ(settings.file, broken);
    EXPECT_EQ(settings.copy, folder / "co.example.app.json.corrupt");
    EXPECT_FALSE(settings.reason.empty());
    EXPECT_EQ(test::contentsOf(folder / "co.example.app.json.corrupt"), R"({"onboardingState": "compl)");
    EXPECT_FALSE(fs::exists(broken));
    EXPECT_EQ(standard.object("onboardingState"), std::nullopt) << "the defaults are in use";
    EXPECT_TRUE(standard.boolean("recordingEnabled")) << "the readable suite is read as before";
    EXPECT_EQ(notice.store, (UnreadableDataNotice::StoreFile { store, StoreFailure::Kind::notAStore }));

    EXPECT_EQ(notice.title(AppLanguage::Resolved::english), "Some of Quorvel's data could not be read");
    EXPECT_EQ(notice.paragraphs(AppLanguage::Resolved::english),
        (std::vector<std::string> { "The settings file " + broken.string() + " could not be read. It was kept as "
                + settings.copy->string() + ", and the default settings are in use.",
            "The store " + store.string()
                + " could not be opened. It is not a Quorvel store, or it is damaged. So nothing can be shown or "
                  "recorded. The file is left as it is." }));
    EXPECT_EQ(notice.paragraphs(AppLanguage::Resolved::korean).size(), 2u);
    EXPECT_NE(notice.title(AppLanguage::Resolved::korean), notice.title(AppLanguage::Resolved::english));

    // Found again in the same run: the copy is still told; with a store that opened, only it.
    const auto again = UnreadableDataNotice::find(standard, store, std::nullopt);
    EXPECT_EQ(again.settings, notice.settings);
    EXPECT_FALSE(again.store);

    UserDefaults readable(SettingsFolder::open(root / "other", NotificationCenter::make()), "co.example.app");
    EXPECT_TRUE(UnreadableDataNotice::find(readable, store, std::nullopt).isEmpty());
}

// Why the store would not open, in the user's words in each language: never the libraries' own,
// and in Korean the file named where the sentence's particle fits.
TEST(UnreadableDataNoticeTest, TheStoreIsSaidWhyItWouldNotOpenInTheUsersWords)
{
    const test::TemporaryDirectory root;
    UserDefaults readable(SettingsFolder::open(root / "settings", NotificationCenter::make()), "co.example.app");
    const fs::path store = root / "quorvel.sqlite";
    using Kind = StoreFailure::Kind;
    const std::vector<std::tuple<Kind, std::string, std::string>> reasons {
        { Kind::notAStore, "It is not a Quorvel store, or it is damaged.", "Quorvel 저장소 파일이 아니거나 손상된 파일입니다." },
        { Kind::noPermission, "Quorvel is not allowed to read or change it.", "Quorvel에 이 파일을 읽거나 바꿀 권한이 없습니다." },
        { Kind::missing, "Its folder could not be found.", "파일이 있어야 할 폴더를 찾을 수 없습니다." },
        { Kind::busy, "Another program kept it locked.", "다른 프로그램이 파일을 잠그고 있습니다." },
        { Kind::diskFull, "The disk is full.", "디스크가 가득 찼습니다." },
        { Kind::other, "It could not be read.", "파일을 읽을 수 없습니다." },
    };
    for (const auto& [kind, english, korean] : reasons) {
        const auto notice = UnreadableDataNotice::find(readable, store, StoreFailure { kind, R"(sqlite("disk I/O error"))" });
        EXPECT_EQ(notice.paragraphs(AppLanguage::Resolved::english),
            (std::vector<std::string> { "The store " + store.string() + " could not be opened. " + english
                + " So nothing can be shown or recorded. The file is left as it is." }));
        EXPECT_EQ(notice.paragraphs(AppLanguage::Resolved::korean),
            (std::vector<std::string> { "저장소 파일(" + store.string() + ")을 열 수 없습니다. " + korean
                + " 그래서 아무것도 표시하거나 기록할 수 없습니다. 파일은 그대로 두었습니다." }));
    }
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

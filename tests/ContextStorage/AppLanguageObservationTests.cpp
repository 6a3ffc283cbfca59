#include <atomic>
#include <map>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ContextStorage/AppLanguageObservation.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "tests/support/TemporaryDirectory.hpp"
#include "tests/support/WaitUntil.hpp"

namespace quorvel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class AppLanguageObservationTest : public testing::Test {
protected:
    AppLanguageObservationTest()
    {
        counter = center->addObserver(AppLanguageObservation::didChangeNotification, std::nullopt,
            [this](const Notification&) { ++announcements; });
    }

    // Writes the value and waits until the settings have announced it.
    void write(const std::optional<std::string>& language)
    {
        std::atomic<int> settingsChanges = 0;
        const auto changes = center->addObserver(
            UserDefaults::didChangeNotification, std::nullopt, [&](const Notification&) { ++settingsChanges; });
        if (language)
            defaults->set("appLanguage", *language);
        else
            defaults->removeObject("appLanguage");
        ASSERT_TRUE(test::waitUntil([&] { return settingsChanges > 0; }));
    }

    test::TemporaryDirectory folder;
    std::shared_ptr<NotificationCenter> center = NotificationCenter::make();
    std::shared_ptr<UserDefaults> defaults
        = std::make_shared<UserDefaults>(SettingsFolder::open(folder / "settings", center), "co.example.app");
    std::atomic<int> announcements = 0;
    NotificationObserver counter;
};

TEST_F(AppLanguageObservationTest, TheStoredChoiceIsReadExactly)
{
    EXPECT_EQ(appLanguage(*defaults), AppLanguage::system);
    const std::map<std::string, AppLanguage> stored {
        { "ko", AppLanguage::korean },
        { "en", AppLanguage::english },
        { "KO", AppLanguage::system },
        { "", AppLanguage::system },
        { "system", AppLanguage::system },
        { " en", AppLanguage::system },
    };
    for (const auto& [text, language] : stored) {
        defaults->set("appLanguage", text);
        EXPECT_EQ(appLanguage(*defaults), language) << text;
    }
    defaults->set("appLanguage", 1);
    EXPECT_EQ(appLanguage(*defaults), AppLanguage::system);
}

TEST_F(AppLanguageObservationTest, OnlyAChangeOfTheChoiceIsAnnounced)
{
    const auto observation = AppLanguageObservation::make(defaults, center);
    write("ko");
    EXPECT_EQ(announcements, 1);
    EXPECT_EQ(observation->language(), AppLanguage::korean);
    write("ko");
    write("KO"); // reads as the system's language: a change
    EXPECT_EQ(announcements, 2);
    write("system");
    write(std::nullopt);
    EXPECT_EQ(announcements, 2);
    write("en");
    EXPECT_EQ(announcements, 3);
}

TEST(RegionalLocale, TheUsersRegionInTheAppsLanguage)
{
    using Resolved = AppLanguage::Resolved;
    EXPECT_EQ(regionalLocaleIdentifier(Resolved::english, "de_GB.UTF-8"), "en_GB");
    EXPECT_EQ(regionalLocaleIdentifier(Resolved::korean, "en_US.UTF-8@euro"), "ko_US");
    EXPECT_EQ(regionalLocaleIdentifier(Resolved::korean, "zh_Hant_TW"), "ko_TW");
    EXPECT_EQ(regionalLocaleIdentifier(Resolved::english, "es-419"), "en_419");
    EXPECT_EQ(regionalLocaleIdentifier(Resolved::english, "C.UTF-8"), "en");
    EXPECT_EQ(regionalLocaleIdentifier(Resolved::korean, ""), "ko");
}

TEST(PreferredLanguages, FromTheEnvironment)
{
    const auto from = [](std::map<std::string, std::string> variables) {
        return preferredLanguages([&](const char* name) -> std::optional<std::string> {
            const auto value = variables.find(name);
            if (value == variables.end())
                return std::nullopt;
            return value->second;
        });
    };
    EXPECT_THAT(from({ { "LANGUAGE", "fr_FR:ko::en" }, { "LANG", "de_DE.UTF-8" } }), ElementsAre("fr_FR", "ko", "en"));
    EXPECT_THAT(from({ { "LANGUAGE", "" }, { "LC_MESSAGES", "ko_KR.UTF-8" }, { "LANG", "en_US.UTF-8" } }),
        ElementsAre("ko_KR.UTF-8"));
    EXPECT_THAT(from({ { "LC_ALL", "C.UTF-8" }, { "LANG", "ko_KR.UTF-8" } }), IsEmpty());
    EXPECT_THAT(from({}), IsEmpty());
    EXPECT_EQ(AppLanguage::resolve(from({ { "LANGUAGE", "fr_FR:ko_KR:en_US" } })), AppLanguage::Resolved::korean);
}

} // namespace
} // namespace quorvel

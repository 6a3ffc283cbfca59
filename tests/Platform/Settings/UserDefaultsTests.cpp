#include "Platform/Settings/UserDefaults.hpp"

#include "Foundation/NotificationCenter.hpp"
#include "Platform/Settings/SettingsError.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "tests/support/SettingsProbeProcess.hpp"
#include "tests/support/TemporaryDirectory.hpp"
#include "tests/support/WaitUntil.hpp"

#include <cstdlib>
#include <gtest/gtest.h>

namespace quorvel {
namespace {
namespace fs = std::filesystem;

constexpr const char* appDomain = "co.brenlow.quorvel";
constexpr const char* helperDomain = "co.brenlow.quorvel.helper";

// The app and the helper, each with the other's domain on its search list, as they start up.
class UserDefaultsTest : public ::testing::Test {
protected:
    UserDefaultsTest()
    {
        app.addSuite(helperDomain);
        helper.addSuite(appDomain);
    }

    const test::TemporaryDirectory root;
    const std::shared_ptr<NotificationCenter> center = NotificationCenter::make();
    const std::shared_ptr<SettingsFolder> folder = SettingsFolder::open(root / "settings", center);
    UserDefaults app{folder, appDomain};
    UserDefaults helper{folder, helperDomain};
};

TEST_F(UserDefaultsTest, APeerValueIsFoundAndTheOwnValueShadowsIt)
{
    helper.set("theme", "dark");
    EXPECT_EQ(app.string("theme"), "dark");

    app.set("theme", "light");
    EXPECT_EQ(app.string("theme"), "light");
    EXPECT_EQ(helper.string("theme"), "dark"); // the helper's own value shadows the app's

    app.removeObject("theme");
    EXPECT_EQ(app.string("theme"), "dark");

    // Writes land in the own domain only.
    app.set("recordingEnabled", true);
    EXPECT_TRUE(folder->domain(appDomain)->value("recordingEnabled"));
    EXPECT_FALSE(folder->domain(helperDomain)->value("recordingEnabled"));
    EXPECT_TRUE(helper.boolean("recordingEnabled"));
}

TEST_F(UserDefaultsTest, SuitesAreSearchedInTheOrderAddedAndRegisteredDefaultsLast)
{
    UserDefaults third(folder, "co.example.third");
    app.addSuite("co.example.third");
    third.set("order", "third");
    third.set("onlyThird", 3);
    helper.set("order", "helper");
    app.registerDefaults({{"order", "registered"}, {"onlyRegistered", true}, {"onlyThird", 0}});
    app.registerDefaults({{"later", 1.5}});

    EXPECT_EQ(app.string("order"), "helper");
    EXPECT_EQ(app.integer("onlyThird"), 3);
    EXPECT_EQ(app.object("onlyRegistered"), SettingsValue(true));
    EXPECT_EQ(app.number("later"), 1.5);

    app.set("order", "app");
    EXPECT_EQ(app.dictionaryRepresentation(), (SettingsValue::Dictionary{{"later", 1.5},
                                                                          {"onlyRegistered", true},
                                                                          {"onlyThird", 3},
                                                                          {"order", "app"}}));

    app.removeSuite(helperDomain);
    app.removeObject("order");
    EXPECT_EQ(app.string("order"), "third");
    app.removeSuite("co.example.third");
    EXPECT_EQ(app.string("order"), "registered");
}

TEST_F(UserDefaultsTest, AddingTheOwnDomainOrASuiteTwiceChangesNothing)
{
    app.addSuite(appDomain);
    app.addSuite(helperDomain);
    helper.set("key", 1);
    app.removeSuite(helperDomain); // once is enough: it was listed once
    EXPECT_FALSE(app.object("key"));

    EXPECT_THROW(app.addSuite("../elsewhere"), SettingsError);
    EXPECT_THROW(UserDefaults(folder, ""), SettingsError);
    EXPECT_EQ(UserDefaults::suite("a/b"), nullptr);
    EXPECT_EQ(UserDefaults::suite(""), nullptr);
}

TEST_F(UserDefaultsTest, TypedLookupsTellAbsentFromFalseAndConvertOnlyWhereTheyAlwaysHave)
{
    // Absent: false, 0 and nothing; only object() tells it from a stored false.
    EXPECT_FALSE(app.boolean("absent"));
    EXPECT_EQ(app.integer("absent"), 0);
    EXPECT_EQ(app.number("absent"), 0);
    EXPECT_EQ(app.object("absent"), std::nullopt);
    app.set("off", false);
    EXPECT_EQ(app.object("off"), SettingsValue(false));

    app.set("flag", true);
    app.set("count", 7);
    app.set("ratio", 2.75);
    app.set("text", "12");
    app.set("when", Date(1700000000.5));
    app.set("bytes", Bytes{1, 2});
    app.set("names", std::vector<std::string>{"a", "b"});
    app.set("mixed", SettingsValue::Array{"a", 1});
    app.set("map", SettingsValue::Dictionary{{"k", "v"}});

    EXPECT_EQ(app.integer("flag"), 1);
    EXPECT_EQ(app.number("count"), 7.0);
    EXPECT_EQ(app.integer("ratio"), 2);
    EXPECT_TRUE(app.boolean("ratio"));
    EXPECT_EQ(app.integer("text"), 12);
    EXPECT_TRUE(app.boolean("text"));
    EXPECT_EQ(app.string("count"), std::nullopt); // a number is not a text
    EXPECT_EQ(app.string("text"), "12");
    EXPECT_EQ(app.date("when"), Date(1700000000.5));
    EXPECT_EQ(app.date("ratio"), std::nullopt);
    EXPECT_EQ(app.integer("when"), 0);
    EXPECT_EQ(app.data("bytes"), (Bytes{1, 2}));
    EXPECT_EQ(app.data("text"), std::nullopt);
    EXPECT_EQ(app.stringArray("names"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(app.stringArray("mixed"), std::nullopt);
    EXPECT_EQ(app.array("mixed"), (SettingsValue::Array{"a", 1}));
    EXPECT_EQ(app.array("map"), std::nullopt);
    EXPECT_EQ(app.dictionary("map"), (SettingsValue::Dictionary{{"k", "v"}}));
}

TEST_F(UserDefaultsTest, APeerProcessWriteIsReadThroughTheSearchListAndAnnouncedHere)
{
    std::mutex mutex;
    std::vector<std::string> objects;
    const auto observer
        = center->addObserver(UserDefaults::didChangeNotification, std::nullopt, [&](const Notification& n) {
              std::lock_guard lock(mutex);
              objects.push_back(n.object.value_or(""));
          });

    test::SettingsProbeProcess helperProcess(root / "settings", helperDomain, "fromHelper.", 1);
    ASSERT_TRUE(helperProcess.succeeded());
    ASSERT_TRUE(test::waitUntil([&] {
        std::lock_guard lock(mutex);
        return !objects.empty();
    }));
    EXPECT_EQ(app.object("fromHelper.0"), SettingsValue(0));
    std::lock_guard lock(mutex);
    EXPECT_EQ(objects, std::vector<std::string>{UserDefaults::otherProcessObject});
}

TEST_F(UserDefaultsTest, SynchronizeReadsEveryDomainOnTheSearchList)
{
    EXPECT_FALSE(app.synchronize());
    helper.set("key", 1); // announced by the write itself
    EXPECT_FALSE(app.synchronize());
    EXPECT_EQ(app.integer("key"), 1);
}

TEST(UserDefaultsStandard, CanBeReplaced)
{
    const test::TemporaryDirectory root;
    auto replacement
        = std::make_shared<UserDefaults>(SettingsFolder::open(root.path(), NotificationCenter::make()), "co.example");
    UserDefaults::setStandard(replacement);
    EXPECT_EQ(UserDefaults::standard(), replacement);
    UserDefaults::setStandard(nullptr);
}

TEST(SettingsFolderLocation, FollowsAnAbsoluteXdgConfigHome)
{
    const char* savedHome = std::getenv("HOME");
    const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
    const auto home = savedHome ? std::optional<std::string>(savedHome) : std::nullopt;
    const auto config = savedConfig ? std::optional<std::string>(savedConfig) : std::nullopt;

    ::setenv("HOME", "/home/someone", 1);
    ::setenv("XDG_CONFIG_HOME", "/elsewhere/config", 1);
    EXPECT_EQ(SettingsFolder::defaultPath(), fs::path("/elsewhere/config/quorvel"));
    ::setenv("XDG_CONFIG_HOME", "relative/config", 1);
    EXPECT_EQ(SettingsFolder::defaultPath(), fs::path("/home/someone/.config/quorvel"));
    ::setenv("XDG_CONFIG_HOME", "", 1);
    EXPECT_EQ(SettingsFolder::defaultPath(), fs::path("/home/someone/.config/quorvel"));
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(SettingsFolder::defaultPath(), fs::path("/home/someone/.config/quorvel"));

    const auto restore = [](const char* name, const std::optional<std::string>& value) {
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    };
    restore("HOME", home);
    restore("XDG_CONFIG_HOME", config);
}

} // namespace
} // namespace quorvel

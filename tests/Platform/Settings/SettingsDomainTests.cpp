#include "Foundation/Json.hpp"
#include "Platform/Settings/SettingsDomain.hpp"

#include "Foundation/NotificationCenter.hpp"
#include "Platform/DataAtRest.hpp"
#include "Platform/Settings/SettingsError.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "tests/support/FileProbes.hpp"
#include "tests/support/SettingsProbeProcess.hpp"
#include "tests/support/TemporaryDirectory.hpp"
#include "tests/support/WaitUntil.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace quorvel {
namespace {
using test::contentsOf;
using test::modeOf;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

ino_t inodeOf(const fs::path& path)
{
    struct stat status { };
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_ino;
}

// Records the change notifications posted on one center, by object.
class Announcements {
public:
    explicit Announcements(NotificationCenter& center)
        : observer_(center.addObserver(
            SettingsDomain::didChangeNotification, std::nullopt, [this](const Notification& notification) {
                std::lock_guard lock(mutex_);
                objects_.push_back(notification.object.value_or("(none)"));
            }))
    {
    }
    std::size_t count() const
    {
        std::lock_guard lock(mutex_);
        return objects_.size();
    }
    std::vector<std::string> objects() const
    {
        std::lock_guard lock(mutex_);
        return objects_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> objects_;
    NotificationObserver observer_; // last: registered once the rest exists
};

class SettingsDomainTest : public ::testing::Test {
protected:
    const test::TemporaryDirectory root;
    const fs::path folderPath = root / "settings";
    const std::shared_ptr<NotificationCenter> center = NotificationCenter::make();
    const std::shared_ptr<SettingsFolder> folder = SettingsFolder::open(folderPath, center);
    Announcements announcements { *center };
    const std::shared_ptr<SettingsDomain> domain = folder->domain("co.example.app");
    const fs::path file = folderPath / "co.example.app.json";
};

TEST_F(SettingsDomainTest, WritesOnePrivateJsonFilePerDomain)
{
    EXPECT_EQ(modeOf(folderPath), 0700u);
    EXPECT_FALSE(domain->value("missing"));
    EXPECT_FALSE(fs::exists(file)); // reading creates nothing

    domain->set("flag", true);
    domain->set("count", 3);
    domain->set("ratio", 2.0);
    domain->set("name", "Quorvel");
    domain->set("until", Date(1700000000.25));
    domain->set("blob", Bytes { 1, 2, 3 });
    domain->set("list", std::vector<std::string> { "a", "b" });

    EXPECT_EQ(domain->file(), file);
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(modeOf(folderPath / "co.example.app.json.lock"), 0600u);
    const std::string text = contentsOf(file);
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(parseJson(text), parseJson(R"({"blob":{"$data":"AQID"},"count":3,"flag":true,"list":["a","b"],
        "name":"Quorvel","ratio":2.0,"until":{"$date":1700000000.25}})"));
    EXPECT_NE(text.find("\"ratio\": 2.0"), std::string::npos) << text;

    const SettingsValue::Dictionary expected { { "blob", Bytes { 1, 2, 3 } }, { "count", 3 }, { "flag", true },
        { "list", std::vector<std::string> { "a", "b" } }, { "name", "Quorvel" }, { "ratio", 2.0 },
        { "until", Date(1700000000.25) } };
    EXPECT_EQ(*domain->values(), expected);
    // Another folder object (as another process would) reads the same values from the file.
    EXPECT_EQ(
        *SettingsFolder::open(folderPath, NotificationCenter::make())->domain("co.example.app")->values(), expected);
}

TEST_F(SettingsDomainTest, OneObjectPerNameAndNamesThatCannotNameAFile)
{
    EXPECT_EQ(folder->domain("co.example.app"), domain);
    for (const std::string& name : std::vector<std::string> {
             "", ".hidden", "..", "a/b", "../up", std::string("nul\0l", 5), "tab\t", std::string(201, 'x') }) {
        EXPECT_FALSE(SettingsDomain::isValidName(name)) << name;
        try {
            (void)folder->domain(name);
            ADD_FAILURE() << "accepted " << name;
        } catch (const SettingsError& error) {
            EXPECT_EQ(error.code(), SettingsError::Code::invalidDomainName);
        }
    }
    for (const std::string& name : std::vector<std::string> {
             "co.brenlow.quorvel", "co.brenlow.quorvel.helper", "a", "Quorvel Helper", std::string(200, 'x') })
        EXPECT_TRUE(SettingsDomain::isValidName(name)) << name;
}

TEST_F(SettingsDomainTest, AnotherWriterIsSeenAtTheNextRead)
{
    domain->set("shared", 1);
    const auto other = SettingsFolder::open(folderPath, NotificationCenter::make())->domain("co.example.app");

    other->set("shared", 2);
    EXPECT_EQ(domain->value("shared"), SettingsValue(2));
    other->set("added", "x");
    EXPECT_EQ(domain->value("added"), SettingsValue("x"));
    other->remove("shared");
    EXPECT_FALSE(domain->value("shared"));

    // A write starts from the file, not from this process's copy: nothing the other wrote is lost.
    domain->set("mine", true);
    EXPECT_EQ(*other->values(), (SettingsValue::Dictionary { { "added", "x" }, { "mine", true } }));
}

TEST_F(SettingsDomainTest, EveryWriteIsAnnouncedOnceAndAnUnchangedValueLeavesTheFileAlone)
{
    domain->set("key", 1);
    EXPECT_EQ(announcements.objects(), std::vector<std::string> { "co.example.app" }); // at once, on this thread
    const ino_t written = inodeOf(file);

    domain->set("key", 1);
    EXPECT_EQ(announcements.count(), 2u);
    EXPECT_EQ(inodeOf(file), written);

    domain->set("key", 1.0); // an equal number of another kind is a change
    EXPECT_TRUE(domain->value("key")->is<double>());
    EXPECT_EQ(announcements.count(), 3u);

    domain->remove("key");
    EXPECT_EQ(announcements.count(), 4u);
    domain->remove("key");
    domain->remove("never-stored");
    EXPECT_EQ(announcements.count(), 4u);

    // The watcher sees these replacements too, and recognises them as this process's own.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(announcements.count(), 4u);
    EXPECT_FALSE(domain->synchronize());
}

TEST_F(SettingsDomainTest, AChangeByAnotherWriterIsAnnouncedOnce)
{
    const auto otherFolder = SettingsFolder::open(folderPath, NotificationCenter::make());
    otherFolder->domain("co.example.app")->set("theirs", 1);
    otherFolder->domain("co.example.unwatched")->set("other", 1);

    EXPECT_EQ(domain->value("theirs"), SettingsValue(1)); // a read never posts
    ASSERT_TRUE(test::waitUntil([&] { return announcements.count() >= 1; }));
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(announcements.objects(), std::vector<std::string> { SettingsDomain::otherProcessObject });

    // Writing what is already stored, or removing what is not, is no change here.
    otherFolder->domain("co.example.app")->set("theirs", 1);
    otherFolder->domain("co.example.app")->remove("absent");
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(announcements.count(), 1u);

    otherFolder->domain("co.example.app")->set("theirs", 2);
    EXPECT_TRUE(test::waitUntil([&] { return announcements.count() == 2; }));
}

TEST_F(SettingsDomainTest, SynchronizeAnnouncesWhatReadsFoundWhenNoWatcherDid)
{
    const auto otherDomain = SettingsFolder::open(folderPath, NotificationCenter::make())->domain("co.example.app");
    // Replaced by hand, as another program might: the next read sees it at once.
    writePrivateFileAtomically(file, std::string_view(R"({"edited":true})"));
    EXPECT_EQ(domain->value("edited"), SettingsValue(true));
    ASSERT_TRUE(test::waitUntil([&] { return announcements.count() == 1; }));
    EXPECT_FALSE(domain->synchronize());
    EXPECT_EQ(otherDomain->value("edited"), SettingsValue(true));
}

TEST_F(SettingsDomainTest, ACorruptFileReadsAsEmptyAndIsKeptAsideByTheNextWrite)
{
    // The last one is a good object padded past the size limit: it is not even read.
    const std::string broken[] = { R"({"half": tr)", R"([1, 2])", R"({"big": 1e400})", "",
        R"({"recordingEnabled": true})" + std::string(SettingsDomain::maximumFileSize, ' ') };
    for (std::size_t i = 0; i < std::size(broken); ++i) {
        const std::string name = "broken" + std::to_string(i);
        const fs::path brokenFile = folderPath / (name + ".json");
        writePrivateFileAtomically(brokenFile, broken[i]);
        const auto brokenDomain = folder->domain(name);
        EXPECT_TRUE(brokenDomain->values()->empty()) << broken[i].substr(0, 40);
        EXPECT_TRUE(brokenDomain->unreadableReason()) << broken[i].substr(0, 40);
        if (i + 1 == std::size(broken)) {
            EXPECT_EQ(brokenDomain->unreadableReason(), "it is larger than 4 MB");
        }

        brokenDomain->set("fresh", 1);
        EXPECT_EQ(parseJson(contentsOf(brokenFile)), parseJson(R"({"fresh":1})"));
        EXPECT_EQ(contentsOf(folderPath / (name + ".json.corrupt")), broken[i]);
    }

    // A second corrupt file never replaces the first one kept aside.
    writePrivateFileAtomically(folderPath / "broken0.json", std::string_view("again"));
    folder->domain("broken0")->remove("anything");
    EXPECT_EQ(contentsOf(folderPath / "broken0.json.corrupt"), broken[0]);
    EXPECT_EQ(contentsOf(folderPath / "broken0.json.corrupt-2"), "again");
    EXPECT_EQ(contentsOf(folderPath / "broken0.json"), "{}\n");

    EXPECT_EQ(folder->domain("broken4")->unreadableReason(), std::nullopt) << "a fresh file";
    EXPECT_EQ(folder->domain("broken4")->value("recordingEnabled"), std::nullopt) << "nothing of the padded file";
    // A file of the limit's size is read.
    std::string full = R"({"recordingEnabled": true})";
    full.resize(SettingsDomain::maximumFileSize, ' ');
    writePrivateFileAtomically(folderPath / "full.json", full);
    EXPECT_EQ(folder->domain("full")->value("recordingEnabled"), SettingsValue(true));
}

TEST_F(SettingsDomainTest, AnUnreadableFileTellsWhyAndCanBeKeptAsideAtOnce)
{
    EXPECT_EQ(domain->unreadableReason(), std::nullopt) << "no file";
    EXPECT_EQ(domain->keepUnreadableFileAside(), std::nullopt);
    domain->set("good", 1);
    EXPECT_EQ(domain->keepUnreadableFileAside(), std::nullopt);

    const std::string broken = R"({"recordingEnabled": tru)";
    writePrivateFileAtomically(file, broken);
    const auto reason = domain->unreadableReason();
    ASSERT_TRUE(reason);
    const auto kept = domain->keepUnreadableFileAside();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->reason, *reason);
    EXPECT_EQ(kept->copy, folderPath / "co.example.app.json.corrupt");
    EXPECT_EQ(contentsOf(kept->copy), broken);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(domain->values()->empty());
    EXPECT_EQ(domain->unreadableReason(), std::nullopt);

    // Asked again, also after a write has started a new file, it still tells of that copy; a
    // file a write keeps aside is told the same way.
    domain->set("fresh", 2);
    EXPECT_EQ(domain->keepUnreadableFileAside(), kept);
    writePrivateFileAtomically(file, std::string_view("[]"));
    domain->set("fresh", 3);
    const auto second = domain->keepUnreadableFileAside();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->copy, folderPath / "co.example.app.json.corrupt-2");
}

TEST_F(SettingsDomainTest, UnreadableMembersAreSkippedButKept)
{
    writePrivateFileAtomically(file, std::string_view(R"({"bad":null,"tag":{"$date":"x"},"good":1})"));
    EXPECT_EQ(*domain->values(), (SettingsValue::Dictionary { { "good", 1 } }));

    domain->set("more", 2);
    EXPECT_EQ(parseJson(contentsOf(file)), parseJson(R"({"bad":null,"tag":{"$date":"x"},"good":1,"more":2})"));
}

TEST_F(SettingsDomainTest, RefusedValuesLeaveTheFileAndTheListenersAlone)
{
    domain->set("kept", 1);
    const std::string before = contentsOf(file);
    const std::pair<std::string, SettingsValue> refused[] = {
        { "nan", std::numeric_limits<double>::quiet_NaN() },
        { "\xff", 1 },
        { "text", "\xc3\x28" },
        { "tag", SettingsValue::Dictionary { { "$data", "AA==" } } },
    };
    for (const auto& [key, value] : refused) {
        try {
            domain->set(key, value);
            ADD_FAILURE() << "stored " << key;
        } catch (const SettingsError& error) {
            EXPECT_EQ(error.code(), SettingsError::Code::invalidValue) << error.what();
        }
    }
    EXPECT_EQ(contentsOf(file), before);
    EXPECT_EQ(announcements.count(), 1u);
}

TEST_F(SettingsDomainTest, AFileThatCannotBeReadOrReplacedIsAnErrorAndStaysAsItIs)
{
    // A folder where the file should be: it cannot be read, so it is never written over.
    fs::create_directories(folderPath / "folder.json" / "inside");
    const auto blocked = folder->domain("folder");
    EXPECT_TRUE(blocked->values()->empty());
    try {
        blocked->set("key", 1);
        ADD_FAILURE() << "wrote over a folder";
    } catch (const SettingsError& error) {
        EXPECT_EQ(error.code(), SettingsError::Code::writeFailed);
    }
    EXPECT_TRUE(fs::is_directory(folderPath / "folder.json" / "inside"));

    // A folder where the lock file should be.
    fs::create_directories(folderPath / "unlockable.json.lock");
    EXPECT_THROW(folder->domain("unlockable")->set("key", 1), SettingsError);

    // A settings folder that cannot be created.
    writePrivateFileAtomically(root / "plain-file", std::string_view("x"));
    const auto nowhere = SettingsFolder::open(root / "plain-file" / "settings", NotificationCenter::make());
    EXPECT_TRUE(nowhere->domain("any")->values()->empty());
    EXPECT_THROW(nowhere->domain("any")->set("key", 1), SettingsError);
    EXPECT_EQ(announcements.count(), 0u);
}

TEST_F(SettingsDomainTest, ThreadsWritingAndReadingTogetherLoseNothing)
{
    constexpr int writers = 4;
    constexpr int writes = 100;
    std::atomic<bool> writing = true;
    std::vector<std::thread> threads;
    for (int writer = 0; writer < writers; ++writer)
        threads.emplace_back([&, writer] {
            for (int i = 0; i < writes; ++i)
                domain->set("w" + std::to_string(writer) + "." + std::to_string(i), i);
        });
    std::size_t largestSeen = 0;
    std::thread reader([&] {
        while (writing) {
            const std::size_t seen = domain->values()->size();
            EXPECT_GE(seen, largestSeen);
            largestSeen = seen;
        }
    });
    for (auto& thread : threads)
        thread.join();
    writing = false;
    reader.join();

    EXPECT_EQ(domain->values()->size(), std::size_t(writers * writes));
    EXPECT_EQ(announcements.count(), std::size_t(writers * writes));
}

TEST_F(SettingsDomainTest, TwoProcessesWritingTogetherLoseNoWriteAndNeverLeaveAPartialFile)
{
    constexpr int writes = 300;
    const auto shared = folder->domain("co.example.shared");
    test::SettingsProbeProcess first(folderPath, "co.example.shared", "first.", writes);
    test::SettingsProbeProcess second(folderPath, "co.example.shared", "second.", writes);

    // Read the file all along: it always parses, and keys only ever come, never go.
    std::size_t fileKeys = 0;
    std::size_t domainKeys = 0;
    int reads = 0;
    while (!(first.hasEnded() && second.hasEnded())) {
        const std::string text = contentsOf(folderPath / "co.example.shared.json");
        if (!text.empty()) {
            Json parsed;
            ASSERT_NO_THROW(parsed = parseJson(text)) << text;
            ASSERT_TRUE(parsed.is_object());
            ASSERT_GE(parsed.size(), fileKeys);
            fileKeys = parsed.size();
        }
        const std::size_t seen = shared->values()->size();
        ASSERT_GE(seen, domainKeys);
        domainKeys = seen;
        ++reads;
        std::this_thread::sleep_for(1ms); // leave the writers most of the time
    }
    ASSERT_TRUE(first.succeeded());
    ASSERT_TRUE(second.succeeded());

    const auto values = shared->values();
    ASSERT_EQ(values->size(), std::size_t(2 * writes));
    for (int i = 0; i < writes; ++i) {
        EXPECT_EQ(values->at("first." + std::to_string(i)), SettingsValue(i));
        EXPECT_EQ(values->at("second." + std::to_string(i)), SettingsValue(i));
    }
    EXPECT_GT(reads, 100);
    // The writers' changes reached this process as notifications.
    EXPECT_TRUE(test::waitUntil([&] {
        const auto objects = announcements.objects();
        return std::count(objects.begin(), objects.end(), SettingsDomain::otherProcessObject) > 0;
    }));
    // Nothing left behind but the file and its lock.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folderPath))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string> { "co.example.shared.json", "co.example.shared.json.lock" }));
}

TEST_F(SettingsDomainTest, AWriteInAnotherProcessIsReadAndAnnouncedHere)
{
    EXPECT_FALSE(domain->value("remote.0"));
    test::SettingsProbeProcess probe(folderPath, "co.example.app", "remote.", 1);
    ASSERT_TRUE(test::waitUntil([&] { return announcements.count() >= 1; }));
    EXPECT_EQ(announcements.objects().front(), SettingsDomain::otherProcessObject);
    EXPECT_EQ(domain->value("remote.0"), SettingsValue(0));
    EXPECT_TRUE(probe.succeeded());
}

} // namespace
} // namespace quorvel

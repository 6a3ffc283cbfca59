// Returning to a context: its work environment from a store file in a temporary folder, installed
// apps from desktop entries in another.

#include "Quorvel/MainWindow/ReturnToContext.hpp"

#include "ContextStorage/FrameDatabase.hpp"
#include "tests/Quorvel/ModelFixture.hpp"
#include "tests/support/Coroutines.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

namespace quorvel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Sent = std::pair<std::string, std::string>;

class ReturnToContextTest : public test::ModelFixture {
protected:
    ReturnToContextTest()
    {
        std::filesystem::create_directories(applications);
        for (const char* id : { "org.gnome.TextEditor", "firefox-esr" })
            std::ofstream(applications / (std::string(id) + ".desktop"))
                << "[Desktop Entry]\nType=Application\nName=" << id << "\nExec=true\n";
        FrameDatabase frames(storeFile, [](const std::string& id) -> std::optional<std::string> { return id; });
        // Context 1 was last worked on in the text editor, context 2 in an app that is gone, context
        // 3 in Firefox, whose windows the recorder names by the browser's fixed id.
        insertContext({ .id = 1 });
        insertContext({ .id = 2 });
        insertContext({ .id = 3 });
        for (const auto& [at, app] : { std::pair { 100.0, "org.gnome.TextEditor" }, { 200.0, "org.example.Gone" },
                 { 300.0, "org.mozilla.firefox" } }) {
            FrameDatabase::Frame frame;
            frame.capturedAt = Date(at);
            frame.segmentPath = "/s/1";
            frame.bundleID = app;
            frame.inDock = true;
            frames.insertFrame(frame);
        }
        insertJudgment(1, 100, 1, true, appID("org.gnome.TextEditor"));
        insertJudgment(2, 200, 2, true, appID("org.example.Gone"));
        insertJudgment(3, 300, 3, true, appID("org.mozilla.firefox"));
    }

    std::int64_t appID(const std::string& bundleID)
    {
        return *value("SELECT id FROM apps WHERE bundle_id = '" + bundleID + "'");
    }

    std::vector<Sent> run(std::int64_t contextID, bool again, bool withStore = true)
    {
        std::vector<Sent> sent;
        const std::shared_ptr<DayReader> held = reader;
        ReturnToContext::Sources sources { [held, withStore] { return withStore ? held : nullptr; },
            [installed = apps()](const std::string& id) { return ReturnToContext::isInstalled(installed, id); },
            [&sent](ProcessRelay::Command command, std::string payload) {
                sent.emplace_back(std::string(ProcessRelay::rawValue(command)), std::move(payload));
            } };
        test::runUntilDone(context, ReturnToContext::run(std::move(sources), contextID, again));
        return sent;
    }

    DesktopApps apps() const { return DesktopApps({ applications }); }

    std::filesystem::path applications = folder / "applications";
};

TEST_F(ReturnToContextTest, AnInstalledAppIsHandedToTheHelperWithTheContextID)
{
    EXPECT_THAT(run(1, false), ElementsAre(Sent { "returnToContext", "1" }));
    EXPECT_THAT(run(1, true), ElementsAre(Sent { "returnToContextAgain", "1" }));
    EXPECT_THAT(run(3, false), ElementsAre(Sent { "returnToContext", "3" }));
}

TEST_F(ReturnToContextTest, NothingIsSentWithoutAnInstalledAppAnEnvironmentOrAStore)
{
    EXPECT_THAT(run(2, false), IsEmpty()); // its app is not installed
    EXPECT_THAT(run(99, false), IsEmpty()); // no such context
    EXPECT_THAT(run(1, false, false), IsEmpty()); // no store
}

// Installed is what the recorder finds: an entry of the id, or for a browser's fixed id the
// browser's entry.
TEST_F(ReturnToContextTest, InstalledMeansTheDesktopHasAnEntryForTheID)
{
    const std::vector<std::pair<std::string, bool>> cases {
        { "org.gnome.TextEditor", true },
        { "firefox-esr", true },
        { "org.mozilla.firefox", true }, // the id the recorder gives Firefox's windows
        { "com.google.Chrome", false }, // a browser that is not installed
        { "org.gnome", false },
        { "../org.gnome.TextEditor", false },
        { "org.gnome.TextEditor ", false },
        { "", false },
    };
    const auto installed = apps();
    for (const auto& [id, expected] : cases)
        EXPECT_EQ(ReturnToContext::isInstalled(installed, id), expected) << id;
}

} // namespace
} // namespace quorvel

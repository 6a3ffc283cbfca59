// The day model in the app's process, and a second program of the same installation that adds an
// activity to the store file: the change reaches the model through the relay on the session bus
// (run under dbus-run-session).

#include "Quorvel/Day/DayContextModel.hpp"

#include <unistd.h>

#include <fstream>

#include <gtest/gtest.h>

#include "AppSupport/Relay/ProcessRelay.hpp"
#include "Foundation/Runtime.hpp"
#include "Platform/DBus/DBusConnection.hpp"
#include "Platform/DBus/DBusRelayBus.hpp"
#include "tests/Quorvel/ModelFixture.hpp"
#include "tests/support/Coroutines.hpp"
#include "tests/support/Subprocess.hpp"
#include "tests/support/WaitUntil.hpp"
#include "tests/support/TestPaths.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

class DayContextModelRelayTest : public test::ModelFixture {
protected:
    DayContextModelRelayTest()
    {
        // Quorvel/helper/Quorvel Helper/{Info.json, bin/quorvel-helper}, the helper being the probe.
        fs::create_directories(helperProgram.parent_path());
        std::ofstream(helperProgram.parent_path().parent_path() / "Info.json")
            << R"({"CFBundleIdentifier": "co.brenlow.quorvel.helper", "CFBundleName": "Quorvel Helper", )"
               R"("CFBundleExecutable": "quorvel-helper"})";
        std::ofstream(root / "Info.json")
            << R"({"CFBundleIdentifier": "co.brenlow.quorvel", "CFBundleName": "Quorvel", "CFBundleExecutable": "quorvel"})";
        // A hard link where the file system allows one: /proc/<pid>/exe sees through symbolic links.
        std::error_code error;
        fs::create_hard_link(test::builtProgram("quorvel-store-probe"), helperProgram, error);
        if (error)
            fs::copy_file(test::builtProgram("quorvel-store-probe"), helperProgram);
    }

    const fs::path root = folder / "Quorvel";
    const fs::path helperProgram = root / "helper" / "Quorvel Helper" / "bin" / "quorvel-helper";
};

TEST_F(DayContextModelRelayTest, AnActivityAddedByAnotherProgramShows)
{
    const fs::path program = fs::canonical(helperProgram);
    auto bus = std::make_shared<DBusRelayBus>(
        DBusConnection::open(DBusConnection::Bus::session, Runtime::shared().executor()),
        [program](const RelayPeer& peer) { return peer.executable == program; });
    const auto relay = ProcessRelay::make("co.brenlow.quorvel.relay." + fs::canonical(root).string(),
        { bus, center, clock, context.get_executor(), ::getpid() });
    relay->forward(DayContextModel::reloadNotifications());
    test::runUntilDone(context, relay->flush()); // the relay hears its channel

    const Date day = wall(2026, 3, 2, 12);
    insertContext({ .id = 1,
        .name = "Elsewhere",
        .status = "closed",
        .createdAt = day.secondsSince1970(),
        .lastActivityAt = day.secondsSince1970(),
        .statusChangedAt = day.secondsSince1970() });
    const auto model = DayContextModel::make(environment());
    model->setDate(day);
    settle();
    ASSERT_EQ(model->version(), 1);
    EXPECT_TRUE(model->layout().rows.empty());

    test::Subprocess helper(
        { { helperProgram.string(), storeFile.string(), "201", "1", std::to_string(day.secondsSince1970()),
              std::to_string(day.secondsSince1970() + 600) },
            { { "XDG_CONFIG_HOME", (folder / "config").string() }, { "XDG_DATA_HOME", (folder / "data").string() } },
            true, true });
    EXPECT_EQ(helper.readLine().value_or(""), "added");
    EXPECT_TRUE(test::waitUntil([&] {
        context.restart();
        context.poll();
        return model->version() == 2 && reader->inFlight() == 0;
    }));
    settle();
    EXPECT_EQ(model->version(), 2);
    ASSERT_EQ(model->layout().rows.size(), 1u);
    EXPECT_EQ(model->layout().rows[0].contextID, 1);
    helper.writeLine("quit");
    EXPECT_EQ(helper.wait(), 0);
}

} // namespace
} // namespace quorvel

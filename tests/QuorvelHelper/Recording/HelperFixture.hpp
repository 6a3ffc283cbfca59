#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <boost/asio/io_context.hpp>

#include "AppSupport/Relay/ProcessRelay.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Foundation/VirtualClock.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "tests/support/ManualAwayEvents.hpp"
#include "tests/support/ScopedTimeZone.hpp"
#include "tests/support/TemporaryDirectory.hpp"

#include <gtest/gtest.h>

namespace quorvel::test {

// The helper's services on a virtual clock and a test-run main executor, over a temporary
// settings folder. The test program has no bundle, so it acts as the app; its shared suite is
// the helper's domain in the same folder. Wall times are UTC.
class HelperTest : public testing::Test {
protected:
    // 2025-03-14 (a Friday) 10:00:00 UTC.
    static constexpr Date start = Date(1741946400);

    HelperTest();
    ~HelperTest() override;

    // Runs everything that is ready on the main executor.
    void settle();
    // Lets `seconds` pass awake, then settles.
    void advance(double seconds);
    // The time `seconds` after the start.
    static Date at(double seconds) { return start.adding(seconds); }

    std::shared_ptr<UserDefaults> shared() const;
    void enableRecording(bool enabled = true);
    // Flow mode follows only the override (the schedule is off); a manual on since `since`.
    void setManualFlowOn(Date since);
    // The helperStateChanged posts so far.
    std::size_t stateChanges() const;

    ScopedTimeZone zone { "UTC" };
    TemporaryDirectory folder;
    std::shared_ptr<NotificationCenter> center = NotificationCenter::make();
    std::shared_ptr<SettingsFolder> settings = SettingsFolder::open(folder / "settings", center);
    std::shared_ptr<UserDefaults> standard = std::make_shared<UserDefaults>(settings, "co.brenlow.quorvel");
    boost::asio::io_context context;
    Executor main = context.get_executor();
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>(start);
    std::shared_ptr<ManualAwayEvents> awayEvents = std::make_shared<ManualAwayEvents>();
    std::vector<ProcessRelay::Command> relayPosts;
    std::function<void(ProcessRelay::Command)> postSoon = [this](ProcessRelay::Command command) {
        relayPosts.push_back(command);
    };
};

} // namespace quorvel::test

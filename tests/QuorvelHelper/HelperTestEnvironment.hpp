#pragma once

#include <memory>

#include <boost/asio/io_context.hpp>

#include "ContextCore/Database/SQLiteConnection.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Foundation/VirtualClock.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "QuorvelHelper/Analysis/RuleRunTimes.hpp"
#include "tests/support/ScopedTimeZone.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace quorvel::test {

// What the helper's actors run on in a test: the test's own thread, a virtual clock, a real store
// file and settings folder in a temporary folder, and the rules' run times. A fixture derives
// from it beside ::testing::Test.
class HelperTestEnvironment {
protected:
    static constexpr Date start = Date(1741946400); // 2025-03-14 10:00:00 UTC

    HelperTestEnvironment();

    ScopedTimeZone zone { "UTC" };
    TemporaryDirectory folder;
    std::shared_ptr<NotificationCenter> center = NotificationCenter::make();
    std::shared_ptr<UserDefaults> defaults;
    boost::asio::io_context context;
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>(start);
    std::shared_ptr<ContextStore> store;
    std::unique_ptr<SQLiteConnection> db; // a second connection to read what the store wrote
    std::shared_ptr<RuleRunTimes> runTimes = std::make_shared<RuleRunTimes>();
};

} // namespace quorvel::test

#include "tests/QuorvelHelper/HelperTestEnvironment.hpp"

#include "Platform/Settings/SettingsFolder.hpp"

namespace quorvel::test {

HelperTestEnvironment::HelperTestEnvironment()
    : defaults(std::make_shared<UserDefaults>(SettingsFolder::open(folder / "settings", center), "co.brenlow.quorvel"))
{
    store = ContextStore::open(folder / "quorvel.sqlite", AppNameLookup {},
        { .notifications = center, .settings = defaults, .now = [this] { return clock->now(); } });
    db = std::make_unique<SQLiteConnection>(folder / "quorvel.sqlite");
}

} // namespace quorvel::test

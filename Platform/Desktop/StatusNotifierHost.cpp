#include "Platform/Desktop/StatusNotifierHost.hpp"

namespace quorvel::StatusNotifierHost {

bool isRegistered(DBusQuery& bus)
{
    const auto registered = bus.property("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
        "org.kde.StatusNotifierWatcher", "IsStatusNotifierHostRegistered");
    const bool* value = registered ? std::get_if<bool>(&*registered) : nullptr;
    return value && *value;
}

} // namespace quorvel::StatusNotifierHost

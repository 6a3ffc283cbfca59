#pragma once

#include "Platform/DBus/DBusQuery.hpp"

namespace quorvel {

// The desktop's tray as seen on the session bus: when a StatusNotifierWatcher has a host
// registered, Qt shows tray items as StatusNotifierItems and sends their menus as
// com.canonical.dbusmenu layouts; otherwise it embeds them the older way and draws the menus
// itself. Qt decides once, when its first tray item is made.
namespace StatusNotifierHost {

// Whether a host is registered; false when there is no watcher or no answer.
bool isRegistered(DBusQuery& bus);

} // namespace StatusNotifierHost

} // namespace quorvel

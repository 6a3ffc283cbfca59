#pragma once

#include <functional>
#include <optional>
#include <string>

#include "Foundation/MoveOnlyFunction.hpp"
#include "Platform/DBus/RelayBus.hpp"

namespace quorvel {

class DBusConnection;

// Whether the process behind another connection of the bus may be heard. A message's own fields
// say nothing reliable about who sent it, so the process is looked up through the bus
// (GetConnectionCredentials): it passes when it belongs to this user and `accepts` takes it.
// `done` runs on the connection's executor with none when it passed, else with why not.
void checkDBusPeer(DBusConnection& bus, const std::string& uniqueName, std::function<bool(const RelayPeer&)> accepts,
    MoveOnlyFunction<void(std::optional<std::string> refusal)> done);

} // namespace quorvel

#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// The main app runs once per installation: the first start owns a name on the session bus, and a
// later start hands its request to that one and leaves (DBusInstanceChannel).
struct AppInstance {
    AppInstance() = delete;

    // The installation's name: "co.brenlow.quorvel.Instance.c" and the first 8 bytes of the
    // SHA-256 of the relay channel (ProcessRelay::channelName) in lower-case hex, so that, like
    // the relay, every installed copy has its own.
    static std::string busName(std::string_view channel);

    // What a later start hands over: the context id of its "--show-context=" argument in decimal,
    // or "" when it has none that reads, which only brings a main window forward.
    static std::string request(const std::vector<std::string>& arguments);
};

} // namespace quorvel

#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

class BrowserCallbacks;

// The main app runs once per installation: the first start owns a name on the session bus, and a
// later start hands its request to that one and leaves (DBusInstanceChannel).
struct AppInstance {
    AppInstance() = delete;

    // The installation's name: "co.brenlow.quorvel.Instance.c" and the first 8 bytes of the
    // SHA-256 of the relay channel (ProcessRelay::channelName) in lower-case hex, so that, like
    // the relay, every installed copy has its own.
    static std::string busName(std::string_view channel);

    // What a later start hands over: the first argument after the program that is an address of
    // the web sign-in's callback scheme ("quorvel-apple:..."), as a browser starts the app with
    // it; else the context id of its "--show-context=" argument in decimal; else "", which only
    // brings a main window forward.
    static std::string request(const std::vector<std::string>& arguments);

    // Takes a handed-over request: a callback address goes to the web sign-in that waits for it
    // (and is dropped when none waits), anything else is a context to show.
    static void take(std::string request, BrowserCallbacks& callbacks,
        const std::function<void(const std::string& context)>& showContext);
};

} // namespace quorvel

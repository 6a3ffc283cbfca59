#include "Platform/Session/ScreenSaverAwayMonitor.hpp"

#include "Foundation/Log.hpp"

#include <boost/asio/post.hpp>

namespace quorvel {

// Touched on the connection's executor only.
struct ScreenSaverAwayMonitor::State {
    std::shared_ptr<DBusConnection> bus;
    Emit emit;
    DBusMatch match;
};

namespace {

constexpr const char* screenSaver = "org.freedesktop.ScreenSaver";

boost::asio::awaitable<void> listenToScreenSaver(std::shared_ptr<ScreenSaverAwayMonitor::State> state)
{
    std::weak_ptr<ScreenSaverAwayMonitor::State> weak = state;
    state->match = state->bus->addMatch(dbusMatchRule({ { "type", "signal" }, { "sender", screenSaver },
                                            { "interface", screenSaver }, { "member", "ActiveChanged" } }),
        [weak](DBusMessageReader& message) {
            const bool active = message.readBool();
            if (auto state = weak.lock(); state && state->emit)
                state->emit({ AwayEvent::Kind::screenSaver, active });
        });
    auto present = state->bus->nameHasOwner(screenSaver);
    if (!co_await std::move(present))
        Log("away").notice("No screensaver service on the session bus: screensaver events will not be reported");
}

} // namespace

ScreenSaverAwayMonitor::ScreenSaverAwayMonitor(std::shared_ptr<DBusConnection> sessionBus, Emit emit)
    : state_(std::make_shared<State>(State { std::move(sessionBus), std::move(emit), {} }))
    , setUp_(Task<void>::spawn(
          state_->bus->executor(), [state = state_](CancellationToken) { return listenToScreenSaver(state); }))
{
}

ScreenSaverAwayMonitor::~ScreenSaverAwayMonitor()
{
    boost::asio::post(state_->bus->executor(), [state = state_] {
        state->emit = nullptr;
        state->match.cancel();
    });
}

boost::asio::awaitable<void> ScreenSaverAwayMonitor::ready()
{
    auto done = setUp_.result();
    co_await std::move(done);
}

} // namespace quorvel

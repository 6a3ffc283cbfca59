#include "Platform/Session/LogindAwayMonitor.hpp"

#include "Foundation/Log.hpp"

#include <boost/asio/post.hpp>

namespace quorvel {
namespace {

constexpr const char* logind = "org.freedesktop.login1";
constexpr const char* managerPath = "/org/freedesktop/login1";
constexpr const char* managerInterface = "org.freedesktop.login1.Manager";
constexpr const char* sessionInterface = "org.freedesktop.login1.Session";

const Log& logindAwayMonitorLog()
{
    static const Log instance("away");
    return instance;
}

} // namespace

// Touched on the connection's executor only.
struct LogindAwayMonitor::State {
    std::shared_ptr<DBusConnection> bus;
    std::optional<std::string> sessionID;
    Emit emit;
    std::vector<DBusMatch> matches;
    bool locked = false;

    void setLocked(bool value)
    {
        if (value == locked)
            return;
        locked = value;
        if (emit)
            emit({ AwayEvent::Kind::screenLock, value });
    }

    template <class Handler>
    void listen(std::initializer_list<std::pair<std::string_view, std::string_view>> terms, Handler handler)
    {
        matches.push_back(bus->addMatch(dbusMatchRule(terms), std::move(handler)));
    }
};

namespace {

// The object path of the session whose lock state counts.
boost::asio::awaitable<std::string> sessionPath(std::shared_ptr<LogindAwayMonitor::State> state)
{
    std::string id;
    if (state->sessionID) {
        id = *state->sessionID;
    } else {
        auto own = state->bus->property(logind, "/org/freedesktop/login1/session/auto", sessionInterface, "Id");
        const DBusValue value = co_await std::move(own);
        if (!std::holds_alternative<std::string>(value))
            throw DBusError(DBusError::invalidArgs, "logind named no session");
        id = std::get<std::string>(value);
    }
    DBusConnection::Method method { logind, managerPath, managerInterface, "GetSession" };
    auto reply = state->bus->call<std::string>(
        std::move(method), [id](DBusMessageWriter& writer) { writer.appendString(id); },
        [](DBusMessageReader& reader) { return reader.readString(); });
    co_return co_await std::move(reply);
}

boost::asio::awaitable<void> listenToLogind(std::shared_ptr<LogindAwayMonitor::State> state)
{
    // Handlers hold the state weakly: the monitor going ends them.
    std::weak_ptr<LogindAwayMonitor::State> weak = state;
    state->listen({ { "type", "signal" }, { "sender", logind }, { "path", managerPath },
                      { "interface", managerInterface }, { "member", "PrepareForSleep" } },
        [weak](DBusMessageReader& message) {
            const bool sleeping = message.readBool();
            if (auto state = weak.lock(); state && state->emit)
                state->emit({ AwayEvent::Kind::sleep, sleeping });
        });

    auto present = state->bus->nameHasOwner(logind);
    if (!co_await std::move(present)) {
        logindAwayMonitorLog().notice("logind is not on the system bus: sleep and screen-lock events will not be reported");
        co_return;
    }
    std::string path;
    try {
        auto found = sessionPath(state);
        path = co_await std::move(found);
    } catch (const DBusError& error) {
        logindAwayMonitorLog().notice(std::string("No logind session: screen-lock events will not be reported (") + error.what() + ")");
        co_return;
    }

    state->listen({ { "type", "signal" }, { "sender", logind }, { "path", path }, { "interface", sessionInterface },
                      { "member", "Lock" } },
        [weak](DBusMessageReader&) {
            if (auto state = weak.lock())
                state->setLocked(true);
        });
    state->listen({ { "type", "signal" }, { "sender", logind }, { "path", path }, { "interface", sessionInterface },
                      { "member", "Unlock" } },
        [weak](DBusMessageReader&) {
            if (auto state = weak.lock())
                state->setLocked(false);
        });
    state->listen({ { "type", "signal" }, { "sender", logind }, { "path", path },
                      { "interface", "org.freedesktop.DBus.Properties" }, { "member", "PropertiesChanged" },
                      { "arg0", sessionInterface } },
        [weak](DBusMessageReader& message) {
            message.readString();
            const auto changed = message.readVariantMap();
            const auto hint = changed.find("LockedHint");
            if (hint == changed.end() || !std::holds_alternative<bool>(hint->second))
                return;
            if (auto state = weak.lock())
                state->setLocked(std::get<bool>(hint->second));
        });
    try {
        auto hint = state->bus->property(logind, path, sessionInterface, "LockedHint");
        const DBusValue value = co_await std::move(hint);
        if (const auto* locked = std::get_if<bool>(&value))
            state->locked = *locked; // the state at start is no event
    } catch (const DBusError& error) {
        logindAwayMonitorLog().notice(std::string("The session's lock state cannot be read: ") + error.what());
    }
    auto settled = state->bus->roundTrip();
    co_await std::move(settled);
}

} // namespace

LogindAwayMonitor::LogindAwayMonitor(
    std::shared_ptr<DBusConnection> systemBus, std::optional<std::string> sessionID, Emit emit)
    : state_(std::make_shared<State>(State { std::move(systemBus), std::move(sessionID), std::move(emit), {}, false }))
    , setUp_(Task<void>::spawn(
          state_->bus->executor(), [state = state_](CancellationToken) { return listenToLogind(state); }))
{
}

LogindAwayMonitor::~LogindAwayMonitor()
{
    // The set-up may still hold the state; nothing is emitted or heard from here on.
    boost::asio::post(state_->bus->executor(), [state = state_] {
        state->emit = nullptr;
        state->matches.clear();
    });
}

boost::asio::awaitable<void> LogindAwayMonitor::ready()
{
    auto done = setUp_.result();
    co_await std::move(done);
}

} // namespace quorvel

#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <boost/asio/awaitable.hpp>

#include "Foundation/Executor.hpp"
#include "Foundation/MoveOnlyFunction.hpp"
#include "Foundation/OneShot.hpp"
#include "Platform/DBus/DBusError.hpp"
#include "Platform/DBus/DBusMessage.hpp"

namespace quorvel {

class DBusConnection;

// Keeps a match rule or an exported object installed; destroying it (or cancel) removes it and
// its handler.
class DBusMatch {
public:
    DBusMatch() = default;
    DBusMatch(DBusMatch&&) noexcept = default;
    DBusMatch& operator=(DBusMatch&& other) noexcept;
    DBusMatch(const DBusMatch&) = delete;
    DBusMatch& operator=(const DBusMatch&) = delete;
    ~DBusMatch() { cancel(); }

    void cancel();

    struct Slot; // the connection's side

private:
    friend class DBusConnection;
    explicit DBusMatch(std::shared_ptr<Slot> slot)
        : slot_(std::move(slot))
    {
    }

    std::shared_ptr<Slot> slot_;
};

// The reply to a method call: reader() gives its arguments, or throws the DBusError the call
// ended with (an error reply, no reply in time, a connection that went away).
class DBusReply {
public:
    explicit DBusReply(DBusMessageReader reader)
        : reader_(reader)
    {
    }
    explicit DBusReply(DBusError error)
        : error_(std::move(error))
    {
    }

    DBusMessageReader& reader();

private:
    std::optional<DBusMessageReader> reader_;
    std::optional<DBusError> error_;
};

// A method call that a handler of exported methods answers, now or later: with an empty reply, or
// with an error. One that goes unanswered answers with a failure when the last copy goes.
class DBusMethodCall {
public:
    // The caller's unique bus name.
    const std::string& sender() const;
    void reply() const;
    void fail(const std::string& errorName, const std::string& message) const;

    struct State; // the connection's side
    explicit DBusMethodCall(std::shared_ptr<State> state)
        : state_(std::move(state))
    {
    }

private:
    std::shared_ptr<State> state_;
};

// One connection to a message bus (sd-bus), driven by an io_context: the connection's socket and
// time-outs are watched on a serial executor over `ioExecutor`, and every handler runs there.
// All members may be called from any thread. Destroying the connection flushes what it still has
// to send, closes it, and drops handlers that have not run.
//
//     auto bus = DBusConnection::open(DBusConnection::Bus::session, Runtime::shared().executor());
//     auto match = bus->addMatch(dbusMatchRule({{"type", "signal"}, {"member", "ActiveChanged"}}),
//                                [](DBusMessageReader& message) { bool active = message.readBool(); ... });
//     co_await bus->roundTrip();   // the rule is now in effect on the bus
class DBusConnection {
public:
    enum class Bus { session, system };

    struct Method {
        std::string destination;
        std::string path;
        std::string interface;
        std::string member;
    };

    using Arguments = MoveOnlyFunction<void(DBusMessageWriter&)>;
    using SignalHandler = MoveOnlyFunction<void(DBusMessageReader&)>;
    using ReplyHandler = MoveOnlyFunction<void(DBusReply&)>;
    // Reads the call's arguments (only while it runs) and answers the call, now or later.
    using MethodHandler = MoveOnlyFunction<void(DBusMessageReader&, DBusMethodCall)>;

    // Connects and says hello; blocks the calling thread for that round trip. `ioExecutor` must
    // belong to an io_context. Throws DBusError when the bus cannot be reached.
    static std::shared_ptr<DBusConnection> open(Bus bus, Executor ioExecutor);
    static std::shared_ptr<DBusConnection> open(const std::string& address, Executor ioExecutor);

    DBusConnection(const DBusConnection&) = delete;
    DBusConnection& operator=(const DBusConnection&) = delete;
    ~DBusConnection();

    // This connection's unique name on the bus (":1.42").
    const std::string& uniqueName() const { return uniqueName_; }
    // The serial executor that handlers run on.
    Executor executor() const;

    // Sends a signal. A failure (a bad argument, a connection that has gone) is logged.
    void emitSignal(std::string path, std::string interface, std::string member, Arguments arguments);

    // Calls `handler` for every message that `rule` matches until the returned match goes. The
    // rule is installed asynchronously: it is in effect once a later roundTrip() (or any later
    // method call) has returned. A handler that throws has its message logged and dropped.
    [[nodiscard]] DBusMatch addMatch(std::string rule, SignalHandler handler);

    // Answers the calls of `interface` on the object at `path` until the returned handle goes:
    // `handler` runs on executor(). Calls of other interfaces there get the bus's unknown-method
    // error. Exported asynchronously, like a match rule.
    [[nodiscard]] DBusMatch exportMethods(std::string path, std::string interface, MethodHandler handler);

    // Asks the bus for a well-known name, without waiting in its queue; true when this connection
    // owns the name now (also when it already did), false when another connection does.
    boost::asio::awaitable<bool> requestName(std::string name);

    // Calls a method; `onReply` runs on executor() with the reply or the failure. It is dropped
    // unrun when the connection goes first.
    void callAsync(Method method, Arguments arguments, ReplyHandler onReply);

    // Calls a method and returns what `decode` (run on executor() with the reply's arguments) makes
    // of it. Throws DBusError for an error reply, a time-out or a closed connection, and whatever
    // `decode` throws.
    template <class T, class Decode> boost::asio::awaitable<T> call(Method method, Arguments arguments, Decode decode)
    {
        auto start = [&](OneShot<T> shot) {
            callAsync(std::move(method), std::move(arguments), [shot, decode = std::move(decode)](DBusReply& reply) {
                try {
                    shot.resume(decode(reply.reader()));
                } catch (...) {
                    shot.fail(std::current_exception());
                }
            });
        };
        co_return co_await awaitOneShot<T>(std::move(start));
    }

    // A round trip to the bus daemon: everything sent before, match rules included, has been
    // handled by the bus when it returns.
    boost::asio::awaitable<void> roundTrip();

    // Whether some connection owns the name (org.freedesktop.DBus.NameHasOwner).
    boost::asio::awaitable<bool> nameHasOwner(std::string name);
    // A property of a basic type (org.freedesktop.DBus.Properties.Get).
    boost::asio::awaitable<DBusValue> property(
        std::string destination, std::string path, std::string interface, std::string name);

    struct Core;

private:
    DBusConnection(std::shared_ptr<Core> core, std::string uniqueName);
    static std::shared_ptr<DBusConnection> start(void* bus, Executor ioExecutor);

    std::shared_ptr<Core> core_;
    std::string uniqueName_;
};

// Whether a text can be a value in a match rule. The bus daemon and sd-bus read quotes and
// backslashes inside a value differently, so a value holding either cannot be matched reliably.
bool isMatchRuleValue(std::string_view value);

// A match rule from key and value pairs, each value quoted. Throws DBusError (invalidArgs) for a
// value that isMatchRuleValue refuses.
std::string dbusMatchRule(std::initializer_list<std::pair<std::string_view, std::string_view>> terms);

} // namespace quorvel

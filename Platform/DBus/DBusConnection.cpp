#include "Platform/DBus/DBusConnection.hpp"

#include "Foundation/Log.hpp"

#include <systemd/sd-bus.h>

#include <poll.h>

#include <chrono>
#include <cstdint>
#include <set>

#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

namespace quorvel {
namespace {

const Log& dbusConnectionLog()
{
    static const Log instance("dbus");
    return instance;
}

void check(int result, const std::string& what)
{
    if (result < 0)
        throw DBusError::fromErrno(result, what);
}

void deleteReplyHandler(void* userdata)
{
    delete static_cast<DBusConnection::ReplyHandler*>(userdata);
}

} // namespace

DBusMessageReader& DBusReply::reader()
{
    if (error_)
        throw *error_;
    return *reader_;
}

struct DBusMatch::Slot {
    std::weak_ptr<DBusConnection::Core> core;
    sd_bus_slot* slot = nullptr; // touched on the connection's executor only; null once sd-bus freed it
};

namespace {

// What sd-bus holds for one match rule. sd-bus frees it with the slot: when the match is
// cancelled, when the bus refused the rule, or when the connection closes.
struct MatchEntry {
    DBusConnection::SignalHandler handler;
    std::weak_ptr<DBusMatch::Slot> owner;
};

void deleteMatchEntry(void* userdata)
{
    auto* entry = static_cast<MatchEntry*>(userdata);
    if (auto owner = entry->owner.lock())
        owner->slot = nullptr;
    delete entry;
}

// What sd-bus holds for one exported object, freed with its slot like a match entry.
struct ObjectEntry {
    std::string interface;
    DBusConnection::MethodHandler handler;
    std::weak_ptr<DBusMatch::Slot> owner;
    std::weak_ptr<DBusConnection::Core> core;
};

void deleteObjectEntry(void* userdata)
{
    auto* entry = static_cast<ObjectEntry*>(userdata);
    if (auto owner = entry->owner.lock())
        owner->slot = nullptr;
    delete entry;
}

} // namespace

struct DBusConnection::Core : std::enable_shared_from_this<Core> {
    Core(sd_bus* bus, const Executor& ioExecutor)
        : bus(bus)
        , strand(makeSerialExecutor(ioExecutor))
        , descriptor(strand)
        , timer(strand)
    {
        boost::system::error_code error;
        descriptor.assign(sd_bus_get_fd(bus), error);
        if (error) {
            sd_bus_flush_close_unref(bus);
            throw DBusError(DBusError::failed, "Watching the D-Bus connection: " + error.message());
        }
    }

    ~Core() { close(); }

    // Everything below runs on `strand`.

    void close()
    {
        if (!bus)
            return;
        boost::system::error_code ignored;
        descriptor.cancel(ignored);
        descriptor.release(); // the socket belongs to sd-bus
        timer.cancel();
        for (const auto& match : matches)
            if (match->slot)
                sd_bus_slot_unref(match->slot); // frees the handler, which clears match->slot
        matches.clear();
        sd_bus_flush_close_unref(bus); // frees the pending calls' slots and their handlers
        bus = nullptr;
    }

    // Handles everything the connection has ready, then waits for what it needs next.
    void pump()
    {
        if (!bus || dead)
            return;
        for (;;) {
            const int result = sd_bus_process(bus, nullptr);
            if (result < 0) {
                fail(result);
                return;
            }
            if (result == 0)
                break;
        }
        const int events = sd_bus_get_events(bus);
        if (events < 0) {
            fail(events);
            return;
        }
        if ((events & POLLIN) && !readWaiting)
            await(boost::asio::posix::stream_descriptor::wait_read, readWaiting);
        if ((events & POLLOUT) && !writeWaiting)
            await(boost::asio::posix::stream_descriptor::wait_write, writeWaiting);

        std::uint64_t deadline = UINT64_MAX;
        if (sd_bus_get_timeout(bus, &deadline) < 0 || deadline == UINT64_MAX) {
            timer.cancel();
            return;
        }
        // sd-bus deadlines are CLOCK_MONOTONIC microseconds, which is what steady_clock counts.
        timer.expires_at(std::chrono::steady_clock::time_point(std::chrono::microseconds(deadline)));
        timer.async_wait([self = shared_from_this()](const boost::system::error_code& error) {
            if (!error)
                self->pump();
        });
    }

    void await(boost::asio::posix::stream_descriptor::wait_type type, bool& waiting)
    {
        waiting = true;
        descriptor.async_wait(type, [self = shared_from_this(), &waiting](const boost::system::error_code& error) {
            waiting = false;
            if (error != boost::asio::error::operation_aborted)
                self->pump();
        });
    }

    void fail(int negativeErrno)
    {
        dead = true;
        dbusConnectionLog().error(
            std::string("The D-Bus connection ended: ") + DBusError::fromErrno(negativeErrno, "processing").what());
        boost::system::error_code ignored;
        descriptor.cancel(ignored);
        timer.cancel();
    }

    // Runs `work` with the bus on the strand; skipped once the connection is closed.
    template <class Work> void run(Work work)
    {
        boost::asio::post(strand, [self = shared_from_this(), work = std::move(work)]() mutable {
            if (!self->bus)
                return;
            work(self->bus);
            self->pump();
        });
    }

    sd_bus* bus;
    Executor strand;
    boost::asio::posix::stream_descriptor descriptor;
    boost::asio::steady_timer timer;
    bool readWaiting = false;
    bool writeWaiting = false;
    bool dead = false;
    // The match rules in place; each slot holds a reference to the bus until it is removed.
    std::set<std::shared_ptr<DBusMatch::Slot>> matches;
};

// The call's message, held until it is answered. The message keeps its bus alive, and it is
// answered and released on the connection's strand.
struct DBusMethodCall::State {
    std::weak_ptr<DBusConnection::Core> core;
    sd_bus_message* message;
    std::string sender;
    bool answered = false;

    State(std::weak_ptr<DBusConnection::Core> core, sd_bus_message* call)
        : core(std::move(core))
        , message(sd_bus_message_ref(call))
        , sender(sd_bus_message_get_sender(call) ? sd_bus_message_get_sender(call) : "")
    {
    }
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    ~State()
    {
        if (!answered)
            answer(DBusError::failed, "The call was dropped unanswered");
    }

    // An empty error name answers with an empty reply.
    void answer(std::string errorName, std::string text)
    {
        answered = true;
        auto* call = std::exchange(message, nullptr);
        auto owner = core.lock();
        if (!owner) {
            sd_bus_message_unref(call); // the connection is closed: nothing can be sent
            return;
        }
        owner->run([call, errorName = std::move(errorName), text = std::move(text)](sd_bus*) {
            const int result = errorName.empty()
                ? sd_bus_reply_method_return(call, nullptr)
                : sd_bus_reply_method_errorf(call, errorName.c_str(), "%s", text.c_str());
            if (result < 0)
                dbusConnectionLog().error(DBusError::fromErrno(result, "Answering a D-Bus call").what());
            sd_bus_message_unref(call);
        });
    }
};

const std::string& DBusMethodCall::sender() const
{
    return state_->sender;
}

void DBusMethodCall::reply() const
{
    if (!state_->answered)
        state_->answer({}, {});
}

void DBusMethodCall::fail(const std::string& errorName, const std::string& message) const
{
    if (!state_->answered)
        state_->answer(errorName, message);
}

DBusMatch& DBusMatch::operator=(DBusMatch&& other) noexcept
{
    if (this != &other) {
        cancel();
        slot_ = std::move(other.slot_);
    }
    return *this;
}

void DBusMatch::cancel()
{
    auto slot = std::exchange(slot_, nullptr);
    if (!slot)
        return;
    if (auto core = slot->core.lock())
        core->run([slot, core](sd_bus*) {
            if (slot->slot)
                sd_bus_slot_unref(slot->slot); // frees the handler, which clears slot->slot
            core->matches.erase(slot);
        });
}

std::shared_ptr<DBusConnection> DBusConnection::open(Bus bus, Executor ioExecutor)
{
    sd_bus* handle = nullptr;
    const int result = bus == Bus::session ? sd_bus_open_user(&handle) : sd_bus_open_system(&handle);
    check(result, bus == Bus::session ? "Connecting to the session bus" : "Connecting to the system bus");
    return start(handle, std::move(ioExecutor));
}

std::shared_ptr<DBusConnection> DBusConnection::open(const std::string& address, Executor ioExecutor)
{
    sd_bus* handle = nullptr;
    check(sd_bus_new(&handle), "Making a D-Bus connection");
    int result = sd_bus_set_address(handle, address.c_str());
    if (result >= 0)
        result = sd_bus_set_bus_client(handle, 1);
    if (result >= 0)
        result = sd_bus_start(handle);
    if (result < 0) {
        sd_bus_unref(handle);
        check(result, "Connecting to the bus at " + address);
    }
    return start(handle, std::move(ioExecutor));
}

std::shared_ptr<DBusConnection> DBusConnection::start(void* handle, Executor ioExecutor)
{
    auto* bus = static_cast<sd_bus*>(handle);
    const char* name = nullptr;
    if (const int result = sd_bus_get_unique_name(bus, &name); result < 0) {
        sd_bus_flush_close_unref(bus);
        check(result, "Greeting the bus");
    }
    std::string uniqueName(name);
    auto core = std::make_shared<Core>(bus, ioExecutor);
    boost::asio::post(core->strand, [core] { core->pump(); });
    return std::shared_ptr<DBusConnection>(new DBusConnection(std::move(core), std::move(uniqueName)));
}

DBusConnection::DBusConnection(std::shared_ptr<Core> core, std::string uniqueName)
    : core_(std::move(core))
    , uniqueName_(std::move(uniqueName))
{
}

DBusConnection::~DBusConnection()
{
    boost::asio::post(core_->strand, [core = core_] { core->close(); });
}

Executor DBusConnection::executor() const
{
    return core_->strand;
}

void DBusConnection::emitSignal(std::string path, std::string interface, std::string member, Arguments arguments)
{
    core_->run([path = std::move(path), interface = std::move(interface), member = std::move(member),
                   arguments = std::move(arguments)](sd_bus* bus) mutable {
        try {
            sd_bus_message* raw = nullptr;
            check(sd_bus_message_new_signal(bus, &raw, path.c_str(), interface.c_str(), member.c_str()),
                "Making the signal " + interface + "." + member);
            const DBusMessagePointer message(raw);
            if (arguments) {
                DBusMessageWriter writer(raw);
                arguments(writer);
            }
            check(sd_bus_send(bus, raw, nullptr), "Sending the signal " + interface + "." + member);
        } catch (const DBusError& error) {
            dbusConnectionLog().error(error.what());
        }
    });
}

namespace {

int onSignal(sd_bus_message* message, void* userdata, sd_bus_error*)
{
    DBusMessageReader reader(message);
    try {
        static_cast<MatchEntry*>(userdata)->handler(reader);
    } catch (const std::exception& error) {
        dbusConnectionLog().error("Dropped a D-Bus message " + std::string(reader.interface()) + "." + std::string(reader.member())
            + " from " + std::string(reader.sender()) + ": " + error.what());
    }
    return 0;
}

int onMatchInstalled(sd_bus_message* message, void*, sd_bus_error*)
{
    if (sd_bus_message_is_method_error(message, nullptr)) {
        const sd_bus_error* error = sd_bus_message_get_error(message);
        dbusConnectionLog().error(std::string("A D-Bus match rule was refused: ") + (error && error->message ? error->message : ""));
    }
    return 0;
}

int onReply(sd_bus_message* message, void* userdata, sd_bus_error*)
{
    auto& handler = *static_cast<DBusConnection::ReplyHandler*>(userdata);
    try {
        if (sd_bus_message_is_method_error(message, nullptr)) {
            const sd_bus_error* error = sd_bus_message_get_error(message);
            DBusReply reply(DBusError(error && error->name ? error->name : DBusError::failed,
                error && error->message ? error->message : "The D-Bus call failed"));
            handler(reply);
        } else {
            DBusReply reply { DBusMessageReader(message) };
            handler(reply);
        }
    } catch (const std::exception& error) {
        dbusConnectionLog().error(std::string("A D-Bus reply handler failed: ") + error.what());
    }
    return 0;
}

} // namespace

DBusMatch DBusConnection::addMatch(std::string rule, SignalHandler handler)
{
    auto slot = std::make_shared<DBusMatch::Slot>();
    slot->core = core_;
    core_->run([core = core_, slot, rule = std::move(rule), handler = std::move(handler)](sd_bus* bus) mutable {
        auto entry = std::make_unique<MatchEntry>(MatchEntry { std::move(handler), slot });
        sd_bus_slot* raw = nullptr;
        const int result = sd_bus_add_match_async(bus, &raw, rule.c_str(), onSignal, onMatchInstalled, entry.get());
        if (result < 0) {
            dbusConnectionLog().error(DBusError::fromErrno(result, "Adding the match rule " + rule).what());
            return;
        }
        sd_bus_slot_set_destroy_callback(raw, deleteMatchEntry);
        entry.release();
        slot->slot = raw;
        core->matches.insert(slot);
    });
    return DBusMatch(std::move(slot));
}

DBusMatch DBusConnection::exportMethods(std::string path, std::string interface, MethodHandler handler)
{
    auto slot = std::make_shared<DBusMatch::Slot>();
    slot->core = core_;
    core_->run([core = core_, slot, path = std::move(path), interface = std::move(interface),
                   handler = std::move(handler)](sd_bus* bus) mutable {
        auto entry
            = std::make_unique<ObjectEntry>(ObjectEntry { std::move(interface), std::move(handler), slot, core });
        sd_bus_slot* raw = nullptr;
        const auto onCall = [](sd_bus_message* message, void* userdata, sd_bus_error*) -> int {
            auto* entry = static_cast<ObjectEntry*>(userdata);
            const char* interface = sd_bus_message_get_interface(message);
            if (!sd_bus_message_is_method_call(message, nullptr, nullptr)
                || !interface || entry->interface != interface)
                return 0;
            DBusMethodCall call(std::make_shared<DBusMethodCall::State>(entry->core, message));
            DBusMessageReader reader(message);
            try {
                entry->handler(reader, call);
            } catch (const std::exception& error) {
                call.fail(DBusError::failed, error.what());
            }
            return 1;
        };
        const int result = sd_bus_add_object(bus, &raw, path.c_str(), onCall, entry.get());
        if (result < 0) {
            dbusConnectionLog().error(DBusError::fromErrno(result, "Exporting the object " + path).what());
            return;
        }
        sd_bus_slot_set_destroy_callback(raw, deleteObjectEntry);
        entry.release();
        slot->slot = raw;
        core->matches.insert(slot);
    });
    return DBusMatch(std::move(slot));
}

boost::asio::awaitable<bool> DBusConnection::requestName(std::string name)
{
    constexpr std::uint32_t doNotQueue = 4;
    constexpr std::uint32_t primaryOwner = 1;
    constexpr std::uint32_t alreadyOwner = 4;
    Method method { "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName" };
    auto reply = call<std::uint32_t>(
        std::move(method),
        [name](DBusMessageWriter& writer) {
            writer.appendString(name);
            writer.appendUint32(doNotQueue);
        },
        [](DBusMessageReader& reader) { return reader.readUint32(); });
    const auto answer = co_await std::move(reply);
    co_return answer == primaryOwner || answer == alreadyOwner;
}

void DBusConnection::callAsync(Method method, Arguments arguments, ReplyHandler onReplyHandler)
{
    auto work = [method = std::move(method), arguments = std::move(arguments), handler = std::move(onReplyHandler)](
                    sd_bus* bus) mutable {
        auto holder = std::make_unique<ReplyHandler>(std::move(handler));
        try {
            sd_bus_message* raw = nullptr;
            check(sd_bus_message_new_method_call(bus, &raw, method.destination.c_str(), method.path.c_str(),
                      method.interface.c_str(), method.member.c_str()),
                "Calling " + method.interface + "." + method.member);
            const DBusMessagePointer message(raw);
            if (arguments) {
                DBusMessageWriter writer(raw);
                arguments(writer);
            }
            sd_bus_slot* slot = nullptr;
            check(sd_bus_call_async(bus, &slot, raw, onReply, holder.get(), 0),
                "Calling " + method.interface + "." + method.member);
            sd_bus_slot_set_destroy_callback(slot, deleteReplyHandler);
            holder.release();
            // The bus keeps the slot from here and frees it once the reply has been handled.
            sd_bus_slot_set_floating(slot, 1);
            sd_bus_slot_unref(slot);
        } catch (const DBusError& error) {
            DBusReply reply(error);
            (*holder)(reply);
        }
    };
    core_->run(std::move(work));
}

boost::asio::awaitable<void> DBusConnection::roundTrip()
{
    auto start = [this](OneShot<void> shot) {
        callAsync({ "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.Peer", "Ping" }, nullptr,
            [shot](DBusReply& reply) {
                try {
                    reply.reader();
                    shot.resume();
                } catch (...) {
                    shot.fail(std::current_exception());
                }
            });
    };
    co_await awaitOneShot<void>(std::move(start));
}

boost::asio::awaitable<bool> DBusConnection::nameHasOwner(std::string name)
{
    // Built before the co_await: GCC 12 destroys temporaries made inside one twice.
    Method method { "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner" };
    auto reply = call<bool>(
        std::move(method), [name](DBusMessageWriter& writer) { writer.appendString(name); },
        [](DBusMessageReader& reader) { return reader.readBool(); });
    co_return co_await std::move(reply);
}

boost::asio::awaitable<DBusValue> DBusConnection::property(
    std::string destination, std::string path, std::string interface, std::string name)
{
    Method method { std::move(destination), std::move(path), "org.freedesktop.DBus.Properties", "Get" };
    auto reply = call<DBusValue>(
        std::move(method),
        [interface, name](DBusMessageWriter& writer) {
            writer.appendString(interface);
            writer.appendString(name);
        },
        [](DBusMessageReader& reader) { return reader.readVariant(); });
    co_return co_await std::move(reply);
}

bool isMatchRuleValue(std::string_view value)
{
    return value.find_first_of("'\\") == std::string_view::npos && value.find('\0') == std::string_view::npos;
}

std::string dbusMatchRule(std::initializer_list<std::pair<std::string_view, std::string_view>> terms)
{
    std::string rule;
    for (const auto& [key, value] : terms) {
        if (!isMatchRuleValue(value))
            throw DBusError(DBusError::invalidArgs, "A match rule value cannot hold a quote or a backslash");
        if (!rule.empty())
            rule += ',';
        rule.append(key).append("='").append(value).append("'");
    }
    return rule;
}

} // namespace quorvel

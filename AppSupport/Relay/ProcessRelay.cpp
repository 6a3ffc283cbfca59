#include "AppSupport/Relay/ProcessRelay.hpp"

#include "AppSupport/AppChannel.hpp"
#include "Foundation/Clock.hpp"
#include "Foundation/Log.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Foundation/Runtime.hpp"
#include "Foundation/Task.hpp"
#include "Platform/DBus/DBusConnection.hpp"
#include "Platform/DBus/DBusRelayBus.hpp"
#include "Platform/Settings/UserDefaults.hpp"

#include <unistd.h>

#include <algorithm>
#include <charconv>

namespace quorvel {
namespace {

const Log& processRelayLog()
{
    static const Log instance("relay");
    return instance;
}

struct CommandEntry {
    ProcessRelay::Command command;
    std::string_view rawValue;
};

using Command = ProcessRelay::Command;

constexpr std::array<CommandEntry, 20> commandTable { {
    { Command::settingsChanged, "settingsChanged" },
    { Command::frameSaved, "frameSaved" },
    { Command::connectionsChanged, "connectionsChanged" },
    { Command::assignmentsChanged, "assignmentsChanged" },
    { Command::modelFailuresChanged, "modelFailuresChanged" },
    { Command::helperStateChanged, "helperStateChanged" },
    { Command::rulesChanged, "rulesChanged" },
    { Command::runRule, "runRule" },
    { Command::showNudgeWindow, "showNudgeWindow" },
    { Command::showContextMonitor, "showContextMonitor" },
    { Command::requestPermissions, "requestPermissions" },
    { Command::suspendHotKey, "suspendHotKey" },
    { Command::resumeHotKey, "resumeHotKey" },
    { Command::accountChanged, "accountChanged" },
    { Command::sessionLoaded, "sessionLoaded" },
    { Command::returnToContext, "returnToContext" },
    { Command::returnToContextAgain, "returnToContextAgain" },
    { Command::quitMain, "quitMain" },
    { Command::showContext, "showContext" },
    { Command::displaySettingsChanged, "displaySettingsChanged" },
} };

const CommandEntry& entry(Command command)
{
    return commandTable[static_cast<std::size_t>(command)];
}

} // namespace

const std::array<Command, 20>& ProcessRelay::allCommands()
{
    static const auto commands = [] {
        std::array<Command, 20> result {};
        std::transform(commandTable.begin(), commandTable.end(), result.begin(),
            [](const CommandEntry& entry) { return entry.command; });
        return result;
    }();
    return commands;
}

std::string_view ProcessRelay::rawValue(Command command)
{
    return entry(command).rawValue;
}

std::optional<Command> ProcessRelay::command(std::string_view rawValue)
{
    const auto it = std::find_if(commandTable.begin(), commandTable.end(),
        [&](const CommandEntry& entry) { return entry.rawValue == rawValue; });
    if (it == commandTable.end())
        return std::nullopt;
    return it->command;
}

std::optional<std::int64_t> ProcessRelay::contextID(std::string_view payload)
{
    const bool positive = payload.starts_with('+');
    if (positive)
        payload.remove_prefix(1);
    const bool negative = !positive && payload.starts_with('-');
    const std::string_view digits = negative ? payload.substr(1) : payload;
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(payload.data(), payload.data() + payload.size(), value);
    if (error != std::errc() || end != payload.data() + payload.size())
        return std::nullopt;
    return value;
}

std::string ProcessRelay::channelName()
{
    std::string path = AppChannel::mainAppURL().string();
    while (path.size() > 1 && path.ends_with('/'))
        path.pop_back();
    return AppChannel::baseIdentifier() + ".relay." + path;
}

std::shared_ptr<ProcessRelay> ProcessRelay::shared()
{
    static const std::shared_ptr<ProcessRelay> relay = [] {
        auto& runtime = Runtime::shared();
        std::shared_ptr<RelayBus> bus;
        try {
            bus = std::make_shared<DBusRelayBus>(DBusConnection::open(DBusConnection::Bus::session, runtime.executor()),
                [](const RelayPeer& peer) { return AppChannel::isInstallationProgram(peer.executable); });
        } catch (const DBusError& error) {
            processRelayLog().error(std::string("The relay has no session bus and stays silent: ") + error.what());
        }
        return make(channelName(),
            { std::move(bus), NotificationCenter::shared(), runtime.clock(), MainExecutor::get(), ::getpid() });
    }();
    return relay;
}

std::shared_ptr<ProcessRelay> ProcessRelay::make(std::string channel, Environment environment)
{
    std::shared_ptr<ProcessRelay> relay(new ProcessRelay(std::move(channel), std::move(environment)));
    relay->listen();
    return relay;
}

ProcessRelay::ProcessRelay(std::string channel, Environment environment)
    : channel_(std::move(channel))
    , environment_(std::move(environment))
    , sender_(std::to_string(environment_.processID))
{
}

void ProcessRelay::listen()
{
    if (!environment_.bus)
        return;
    listener_
        = environment_.bus->listen(channel_, environment_.executor, [weak = weak_from_this()](RelayBus::Fields fields) {
              if (auto self = weak.lock())
                  self->receive(std::move(fields));
          });
}

void ProcessRelay::setHandler(Command command, Handler handler)
{
    handlers_.insert_or_assign(command, std::move(handler));
}

void ProcessRelay::send(RelayBus::Fields fields)
{
    if (!environment_.bus)
        return;
    fields.insert_or_assign("sender", sender_);
    environment_.bus->send(channel_, fields);
}

void ProcessRelay::post(Command command, std::optional<std::string> payload)
{
    RelayBus::Fields fields { { "command", std::string(rawValue(command)) } };
    if (payload)
        fields.emplace("payload", std::move(*payload));
    send(std::move(fields));
}

void ProcessRelay::postSoon(Command command, std::optional<std::string> payload)
{
    Task<void>::spawn(environment_.executor,
        [self = shared_from_this(), command, payload](CancellationToken) -> boost::asio::awaitable<void> {
            co_await self->environment_.clock->sleep(delay);
            self->post(command, payload);
        });
}

void ProcessRelay::postSoonCoalesced(Command command)
{
    BootTimer& pending = coalescedPosts_[command];
    if (pending.isPending())
        return;
    pending = environment_.clock->scheduleAfter(delay, environment_.executor, [weak = weak_from_this(), command] {
        if (auto self = weak.lock())
            self->post(command);
    });
}

void ProcessRelay::forward(const std::vector<std::string>& names)
{
    for (const auto& name : names) {
        forwarded_.insert(name);
        observers_.push_back(environment_.center->addObserver(
            name, environment_.executor, [weak = weak_from_this(), name](const Notification& notification) {
                // One that the relay posted came from another program and must not go back.
                if (notification.object == remoteObject)
                    return;
                if (auto self = weak.lock())
                    self->send({ { "notification", name } });
            }));
    }
}

void ProcessRelay::startSettingsSync()
{
    observers_.push_back(environment_.center->addObserver(
        UserDefaults::didChangeNotification, environment_.executor,
        [weak = weak_from_this()](const Notification& notification) {
            // Another program's write is that program's to announce; sending it back would echo.
            if (notification.object == UserDefaults::otherProcessObject)
                return;
            auto self = weak.lock();
            if (!self)
                return;
            // Replacing the timer cancels the one of the previous change.
            self->settingsSync_ = self->environment_.clock->scheduleAfter(delay, self->environment_.executor, [weak] {
                if (auto self = weak.lock())
                    self->post(Command::settingsChanged);
            });
        }));
}

boost::asio::awaitable<void> ProcessRelay::flush()
{
    if (environment_.bus)
        co_await environment_.bus->flush();
}

void ProcessRelay::receive(RelayBus::Fields fields)
{
    const auto field = [&](const char* key) -> std::optional<std::string> {
        const auto it = fields.find(key);
        return it == fields.end() ? std::nullopt : std::optional(it->second);
    };
    if (field("sender") == sender_)
        return;
    // A forwarded notification, even beside a command, which then goes unheard.
    if (const auto notification = field("notification")) {
        if (forwarded_.contains(*notification))
            environment_.center->post(*notification, std::string(remoteObject));
        return;
    }
    const auto commandText = field("command");
    if (!commandText)
        return;
    const auto command = ProcessRelay::command(*commandText);
    if (!command)
        return;
    // The handler reads the payload: it acts only on one of the form its command takes.
    if (const auto handler = handlers_.find(*command); handler != handlers_.end())
        handler->second(field("payload"));
}

} // namespace quorvel

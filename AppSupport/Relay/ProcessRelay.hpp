#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "Foundation/BootTimer.hpp"
#include "Foundation/Executor.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Platform/DBus/RelayBus.hpp"

namespace quorvel {

class Clock;

// The live channel between the three programs of one installation: relay commands from a fixed
// list, each with an optional text payload, and forwarded local notifications, which the other
// programs post again in their own notification centers. It carries no records: the store and
// the shared settings do; the relay only says that something changed or asks for an action.
//
// Confined to the main executor: call every member there; handlers run there.
//
//     auto relay = ProcessRelay::shared();
//     relay->setHandler(ProcessRelay::Command::frameSaved, [&](const auto&) { tracker.refresh(); });
//     relay->forward({"ContextStoreDidChange", "SiteIconFetcherDidSaveIcon"});
//     relay->startSettingsSync();                       // the app only
//     relay->post(ProcessRelay::Command::showContext, std::to_string(contextID));
//
// What is received is checked before anything acts on it. The transport hears only this
// installation's programs (RelayBus). A message that claims this process as its sender is dropped.
// A message with a notification is a forwarded notification, whatever else it carries, and is
// posted again only when its name is on this process's own forward list. A command reaches its
// handler with its payload as sent, and the handler acts only on a payload of the form its
// command takes: a decimal 64-bit id for the context commands (contextID), an existing rule's id
// for runRule; the other commands take none and pay no heed to one.
class ProcessRelay : public std::enable_shared_from_this<ProcessRelay> {
public:
    enum class Command {
        settingsChanged,
        frameSaved,
        connectionsChanged,
        assignmentsChanged,
        modelFailuresChanged,
        helperStateChanged,
        rulesChanged,
        runRule,
        showNudgeWindow,
        showContextMonitor,
        requestPermissions,
        suspendHotKey,
        resumeHotKey,
        accountChanged,
        sessionLoaded,
        returnToContext,
        returnToContextAgain,
        quitMain,
        showContext,
        displaySettingsChanged,
    };
    static const std::array<Command, 20>& allCommands();

    // The raw value (the case name) and back, by exact text.
    static std::string_view rawValue(Command command);
    static std::optional<Command> command(std::string_view rawValue);
    // A payload's context id: an optional "+" or "-" and decimal digits in the signed 64-bit range.
    static std::optional<std::int64_t> contextID(std::string_view payload);

    // The object of a notification posted again from another process.
    static constexpr const char* remoteObject = "ProcessRelay.remote";
    // The wait of postSoon and of the settings sync, in seconds of boot time.
    static constexpr double delay = 0.2;

    using Handler = std::function<void(const std::optional<std::string>& payload)>;

    struct Environment {
        std::shared_ptr<RelayBus> bus; // none: nothing is sent or heard
        std::shared_ptr<NotificationCenter> center;
        std::shared_ptr<Clock> clock;
        Executor executor; // the main executor
        pid_t processID = 0;
    };

    // The base identifier, ".relay." and the app bundle's path: the same in the app, the helper
    // and the MCP server of one installation, different for every other installation.
    static std::string channelName();
    // The process's relay, made on first use on the session bus, with the shared notification
    // center, the runtime's clock and the main executor. Without a session bus it is logged once
    // and the relay neither sends nor hears.
    static std::shared_ptr<ProcessRelay> shared();
    static std::shared_ptr<ProcessRelay> make(std::string channel, Environment environment);

    ProcessRelay(const ProcessRelay&) = delete;
    ProcessRelay& operator=(const ProcessRelay&) = delete;

    const std::string& channel() const { return channel_; }
    // This process's id in decimal, sent with every message.
    const std::string& sender() const { return sender_; }

    // The handler of a command; the set-up code registers one for each command it handles.
    void setHandler(Command command, Handler handler);

    // Sends a command now.
    void post(Command command, std::optional<std::string> payload = std::nullopt);
    // Sends it `delay` seconds from now.
    void postSoon(Command command, std::optional<std::string> payload = std::nullopt);
    // Sends it without payload `delay` seconds from now, unless a send of it asked for this way
    // is still waiting: every request within one wait shares that one send.
    void postSoonCoalesced(Command command);
    // Sends these local notifications to the other programs each time they are posted here
    // (except those posted here by the relay itself), and posts them here again when another
    // program sends them.
    void forward(const std::vector<std::string>& names);
    // Sends settingsChanged `delay` seconds after the last of every burst of changes that this
    // process made to its settings, never for another program's writes (the app calls it once,
    // after its forwarding set-up).
    void startSettingsSync();

    // Returns once this relay hears the channel and what was sent before has left.
    boost::asio::awaitable<void> flush();

private:
    ProcessRelay(std::string channel, Environment environment);
    void listen();
    void send(RelayBus::Fields fields);
    void receive(RelayBus::Fields fields);

    const std::string channel_;
    const Environment environment_;
    const std::string sender_;
    std::unique_ptr<RelayListener> listener_;
    std::map<Command, Handler> handlers_;
    std::set<std::string, std::less<>> forwarded_;
    std::vector<NotificationObserver> observers_;
    BootTimer settingsSync_;
    std::map<Command, BootTimer> coalescedPosts_;
};

} // namespace quorvel

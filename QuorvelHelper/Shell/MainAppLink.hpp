#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppSupport/Relay/ProcessRelay.hpp"
#include "Foundation/Executor.hpp"
#include "Foundation/Log.hpp"

namespace quorvel {

class Clock;
class ProcessLauncher;
class WindowActivator;

// Hands the user over to this installation's main app: opens it, shows a context in it, or quits
// it together with the helper. The main app counts only as this installation's program
// (bin/quorvel of the app bundle) run by this user; copies installed elsewhere are never counted,
// started or waited for. Opening is a detached start of that program; bringing it forward asks
// the window manager to activate its window. Confined to the main executor.
//
//     link->showContextInMainApp(42);   // "--show-context=42" when it is not running, else showContext
//     link->quitAll();                  // quitMain, then the helper's own quit within about 3 s
class MainAppLink : public std::enable_shared_from_this<MainAppLink> {
public:
    static constexpr int quitChecks = 30;
    static constexpr double quitCheckInterval = 0.1;
    static constexpr std::string_view showContextPrefix = "--show-context=";

    struct Environment {
        std::string baseIdentifier; // the app's bundle identifier
        std::filesystem::path mainAppURL; // the app bundle of this installation
        std::shared_ptr<ProcessLauncher> launcher;
        std::shared_ptr<WindowActivator> windows;
        std::function<void(ProcessRelay::Command, std::optional<std::string>)> post; // the relay's post
        std::function<void()> terminate; // the helper's own quit
        std::shared_ptr<Clock> clock;
        Executor executor; // the main executor
        Executor blocking; // where window requests wait for the window system (the worker pool)
    };

    static std::shared_ptr<MainAppLink> make(Environment environment);

    MainAppLink(const MainAppLink&) = delete;
    MainAppLink& operator=(const MainAppLink&) = delete;

    // This installation's running main-app processes, in process order.
    std::vector<pid_t> mainAppProcesses() const;
    bool isMainAppRunning() const { return !mainAppProcesses().empty(); }

    // Quits the main app when it runs (quitMain), waits for it to go for at most `quitChecks`
    // checks `quitCheckInterval` seconds apart, then quits the helper. Without a running main app
    // the helper quits at once and nothing is sent.
    void quitAll();
    // Starts the main app with the arguments when it is not running; brings it forward when it is.
    // A failed start is only logged.
    void openMainApp(const std::vector<std::string>& arguments);
    // Sends the command to the running main app after bringing it forward; starts it with the one
    // launch argument instead when it is not running.
    void sendToMainApp(ProcessRelay::Command command, std::optional<std::string> payload, std::string launchArgument);
    void showContextInMainApp(std::int64_t contextID);

private:
    explicit MainAppLink(Environment environment);
    // Activates the process's window away from the main executor; nothing waits for it.
    void bringToFront(pid_t pid);

    const Environment environment_;
    const Log log_ { "helper" };
};

} // namespace quorvel

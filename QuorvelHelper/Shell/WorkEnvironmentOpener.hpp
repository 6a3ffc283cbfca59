#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ContextStorage/WorkEnvironment.hpp"
#include "Foundation/Executor.hpp"
#include "Foundation/Log.hpp"

namespace quorvel {

class DesktopApps;
class ProcessLauncher;
class WindowActivator;

// Puts the user back where a context's work happened: the app recorded for it comes to the
// front with the window the user worked in (restored when minimised), or is started when none of
// its windows is there. For a browser only the app comes forward; no window is looked for.
//
// An app id counts only when it names an installed desktop entry; the app is started from that
// entry's Exec key alone (DesktopEntryLaunch), never through a shell and never from a path made
// of the id, since ids come from other programs' windows. Window requests wait for the window
// system on `blocking`; starting happens on the main executor. Nothing is reported back.
class WorkEnvironmentOpener : public std::enable_shared_from_this<WorkEnvironmentOpener> {
public:
    struct Environment {
        std::shared_ptr<const DesktopApps> apps;
        std::shared_ptr<WindowActivator> windows;
        std::shared_ptr<ProcessLauncher> launcher;
        Executor executor; // the main executor
        Executor blocking; // the worker pool
    };

    static std::shared_ptr<WorkEnvironmentOpener> make(Environment environment);

    WorkEnvironmentOpener(const WorkEnvironmentOpener&) = delete;
    WorkEnvironmentOpener& operator=(const WorkEnvironmentOpener&) = delete;

    // Starts the return; false, doing nothing, when no installed app has the id. Main executor.
    bool open(const WorkEnvironment& environment);
    // The same return, but only when the app already shows a window; otherwise nothing.
    void openIfLaunched(const WorkEnvironment& environment);

private:
    explicit WorkEnvironmentOpener(Environment environment);
    // Starts the app of the installed entry with that id (main executor).
    void launch(const std::string& appID);

    const Environment environment_;
    const Log log_ { "helper" };
};

} // namespace quorvel

#pragma once

#include <optional>
#include <string_view>

#include "Platform/Desktop/DesktopApps.hpp"
#include "Platform/Processes/ProcessLauncher.hpp"

namespace quorvel {

// How the desktop starts an installed application, from its entry alone: the Exec key read by
// the Desktop Entry rules into an argument vector with the field codes taken out (nothing is
// opened with it), its program found on the absolute folders of the search path when the entry
// names it without one, the entry's Path as the working folder, and a session of its own so that
// it outlives the program that starts it. Never a shell, never a path made from anything but
// the entry.
class DesktopEntryLaunch {
public:
    DesktopEntryLaunch() = delete;

    // None when the entry has no Exec, its quoting is broken, or its program is not an
    // executable file. `searchPath` is a $PATH value; relative folders in it are skipped.
    static std::optional<ProcessLaunch> command(const DesktopApps::Entry& entry, std::string_view searchPath);
    // The same with this process's $PATH.
    static std::optional<ProcessLaunch> command(const DesktopApps::Entry& entry);

    // Where a program named as an Exec key names it is: an absolute path as it stands, a bare name
    // on the absolute folders of `searchPath` (this process's $PATH when none). None when it is
    // no executable file.
    static std::optional<std::filesystem::path> program(
        const std::string& name, std::optional<std::string_view> searchPath = std::nullopt);
};

} // namespace quorvel

#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// The app's own desktop entry, where the desktop looks for one: $XDG_DATA_HOME/applications under
// the desktop id that the app's windows carry as WM_CLASS, so that menus and task bars show the
// app with its name and icon and count its windows as an app's. Its icon goes into the user's
// hicolor theme under the same id, at every size the bundle has. The entry starts the program
// and opens an address of the app's URL schemes with it (Exec "<program> %u"), and is named as
// the default for each scheme in $XDG_CONFIG_HOME/mimeapps.list; the other lines of that file stay
// as they are. A companion program of the app (the helper) has an entry of its own under its
// windows' WM_CLASS, with the app's name and icon, that menus do not list (NoDisplay): task bars
// show its windows as the app's.
//
//     AppDesktopEntry("co.brenlow.quorvel", "Quorvel", appProgram, { bundleIcons, "quorvel" }, { "quorvel-apple" })
//         .install();
//     AppDesktopEntry::companion("co.brenlow.quorvel.helper", "Quorvel", helperProgram, { bundleIcons, "quorvel" })
//         .install();
class AppDesktopEntry {
public:
    // The bundle's icon: its hicolor theme folder (sizes as "48x48/apps", "scalable/apps") and
    // the icon's file name there without the extension.
    struct Icon {
        std::filesystem::path theme;
        std::string name;
    };

    AppDesktopEntry(
        std::string desktopID, std::string name, std::filesystem::path program, Icon icon, std::vector<std::string> schemes);
    // A companion program's entry: not listed, and the handler of no scheme.
    static AppDesktopEntry companion(std::string desktopID, std::string name, std::filesystem::path program, Icon icon);

    // Writes the icons, the entry and, for an entry with schemes, the defaults (atomically, mode
    // 0644) where they differ.
    // Throws std::filesystem::filesystem_error when a file cannot be read or written.
    void install(const std::filesystem::path& dataHome, const std::filesystem::path& configHome) const;
    // In the user's XDG folders.
    void install() const;

    // The desktop entry's text.
    std::string entryContents() const;
    // `mimeapps` (the text of a mimeapps.list) with this entry as the default of each scheme: a
    // default line of another handler is replaced in place, a missing one is added to the
    // "[Default Applications]" group, which is added when there is none.
    std::string defaultsIn(std::string_view mimeapps) const;

private:
    void installIcons(const std::filesystem::path& dataHome) const;

    std::string desktopID_;
    std::string name_;
    std::filesystem::path program_;
    Icon icon_;
    std::vector<std::string> schemes_;
    bool isListed_ = true;
};

} // namespace quorvel

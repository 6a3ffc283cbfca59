#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

class IconTheme;

// The applications installed on the desktop, from their desktop entries
// ($XDG_DATA_HOME/applications and each $XDG_DATA_DIRS/applications with their subfolders, as the
// desktop entry rules have them: "kde/okular.desktop" is "kde-okular"; earlier folders first),
// and the reverse-DNS app id of a window. The one reader of desktop entries.
class DesktopApps {
public:
    // What a window tells about its application.
    struct WindowClass {
        std::optional<std::string> flatpakID; // the Flatpak app id of the process
        std::optional<std::string> gtkApplicationID; // _GTK_APPLICATION_ID
        std::optional<std::string> instance; // WM_CLASS instance
        std::optional<std::string> className; // WM_CLASS class
    };

    struct Entry {
        std::string id; // the desktop-file id without ".desktop" ("org.gnome.Terminal")
        std::string name; // Name
        std::optional<std::string> startupWMClass;
        bool noDisplay = false; // NoDisplay or Hidden
        std::optional<std::string> icon; // Icon: a theme icon name or an absolute path
        std::optional<std::string> exec; // Exec, as written in the file
        std::optional<std::string> workingDirectory; // Path
        bool hidden = false; // Hidden: the entry counts as deleted
    };

    // The XDG "applications" folders of the environment, earlier first.
    static std::vector<std::filesystem::path> folders();
    // Reads the entries from the XDG folders of the environment.
    static DesktopApps fromEnvironment();
    // Reads the entries from the given "applications" folders, earlier first.
    explicit DesktopApps(const std::vector<std::filesystem::path>& folders);

    // The app id of a window: a well-known browser's fixed id (Firefox "org.mozilla.firefox",
    // Chrome "com.google.Chrome", ...); else the Flatpak id, the GTK application id, or the
    // id of the desktop entry whose StartupWMClass (or id) matches the WM_CLASS; else the WM_CLASS
    // class in lower case. None when the window tells nothing.
    std::optional<std::string> appID(const WindowClass& window) const;

    // The app id that windows of the entry's application get: a well-known browser's fixed id for
    // any of its entries, else the entry's own id.
    static std::string appID(const Entry& entry);
    // Every entry that is not Hidden, by desktop-file id.
    std::vector<const Entry*> listed() const;

    // The entry of an app id (the browsers' fixed ids find their own entries).
    const Entry* entry(std::string_view appID) const;
    // Its Name; none when no installed app has the id.
    std::optional<std::string> name(std::string_view appID) const;
    // The picture file of its Icon for drawing at `size` pixels: the file itself when the entry
    // names one by its absolute path, else the theme's (see IconTheme::file). None when no
    // installed app has the id, its entry has no Icon, or no such file exists.
    std::optional<std::filesystem::path> iconFile(std::string_view appID, const IconTheme& theme, int size) const;

private:
    // The [Desktop Entry] group of the file, under the desktop-file id `id`; none for an
    // unreadable file, an entry without a Name, or one whose Type is not Application.
    static std::optional<Entry> readEntry(const std::filesystem::path& file, std::string id);
    const Entry* entryForClass(std::string_view wmClass) const;

    std::map<std::string, Entry, std::less<>> entries_;
};

} // namespace quorvel

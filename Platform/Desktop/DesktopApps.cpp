#include "Platform/Desktop/DesktopApps.hpp"

#include "Foundation/Text.hpp"
#include "Platform/Desktop/DesktopExec.hpp"
#include "Platform/Desktop/IconTheme.hpp"
#include "Platform/UserFolders.hpp"

#include <algorithm>
#include <array>
#include <fstream>

namespace quorvel {
namespace fs = std::filesystem;

namespace {

// Well-known browsers: the fixed app id, the WM_CLASS classes its windows carry (lower case) and
// the desktop-file ids it is installed under.
struct Browser {
    const char* appID;
    std::array<const char*, 3> classes;
    std::array<const char*, 3> desktopIDs;
};

constexpr Browser browsers[] = {
    { "org.mozilla.firefox", { "firefox", "firefox-esr" }, { "org.mozilla.firefox", "firefox-esr", "firefox" } },
    { "com.google.Chrome", { "google-chrome" }, { "com.google.Chrome", "google-chrome" } },
    { "org.chromium.Chromium", { "chromium", "chromium-browser" }, { "org.chromium.Chromium", "chromium", "chromium-browser" } },
    { "com.brave.Browser", { "brave-browser" }, { "com.brave.Browser", "brave-browser" } },
    { "com.microsoft.edgemac", { "microsoft-edge" }, { "com.microsoft.Edge", "microsoft-edge" } },
    { "com.vivaldi.Vivaldi", { "vivaldi-stable", "vivaldi" }, { "com.vivaldi.Vivaldi", "vivaldi-stable" } },
    { "com.operasoftware.Opera", { "opera" }, { "com.opera.Opera", "opera" } },
};

std::string lowercase(std::string_view text)
{
    std::string result(text);
    std::ranges::transform(result, result.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

const Browser* browserForClass(std::string_view lowercaseClass)
{
    for (const Browser& browser : browsers) {
        for (const char* wmClass : browser.classes) {
            if (wmClass && lowercaseClass == wmClass)
                return &browser;
        }
    }
    return nullptr;
}

const Browser* browserForID(std::string_view appID)
{
    for (const Browser& browser : browsers) {
        if (appID == browser.appID)
            return &browser;
    }
    return nullptr;
}

std::optional<bool> booleanValue(std::string_view value)
{
    if (value == "true")
        return true;
    if (value == "false")
        return false;
    return std::nullopt;
}

} // namespace

std::optional<DesktopApps::Entry> DesktopApps::readEntry(const fs::path& file, std::string id)
{
    constexpr std::size_t maximumLines = 4096;
    std::ifstream input(file);
    if (!input)
        return std::nullopt;
    DesktopApps::Entry entry { std::move(id), {}, std::nullopt, false };
    bool inGroup = false;
    bool isApplication = false;
    std::string line;
    for (std::size_t count = 0; count < maximumLines && std::getline(input, line); ++count) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[') {
            inGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inGroup)
            continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = trimmingWhitespace(line.substr(0, equals));
        const std::string value = trimmingWhitespace(line.substr(equals + 1));
        if (key == "Type")
            isApplication = value == "Application";
        else if (key == "Name")
            entry.name = value;
        else if (key == "StartupWMClass")
            entry.startupWMClass = value;
        else if (key == "Icon" && !value.empty())
            entry.icon = value;
        else if (key == "Exec" && !value.empty())
            entry.exec = value;
        else if (key == "Path" && !value.empty())
            entry.workingDirectory = DesktopExec::unescapeString(value);
        else if ((key == "NoDisplay" || key == "Hidden") && booleanValue(value).value_or(false)) {
            entry.noDisplay = true;
            entry.hidden = entry.hidden || key == "Hidden";
        }
    }
    if (!isApplication || entry.name.empty())
        return std::nullopt;
    return entry;
}

std::vector<fs::path> DesktopApps::folders()
{
    std::vector<fs::path> folders { UserFolders::dataHome() / "applications" };
    for (const fs::path& data : UserFolders::dataDirectories())
        folders.push_back(data / "applications");
    return folders;
}

DesktopApps DesktopApps::fromEnvironment()
{
    return DesktopApps(folders());
}

DesktopApps::DesktopApps(const std::vector<fs::path>& folders)
{
    for (const fs::path& folder : folders) {
        std::error_code error;
        for (auto it = fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, error);
             !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
            const fs::path& file = it->path();
            if (file.extension() != ".desktop" || !it->is_regular_file(error))
                continue;
            std::string id = fs::relative(file, folder, error).replace_extension().string();
            std::ranges::replace(id, '/', '-');
            if (error || entries_.contains(id))
                continue; // earlier folders win
            if (auto entry = readEntry(file, id))
                entries_.emplace(id, std::move(*entry));
        }
    }
}

const DesktopApps::Entry* DesktopApps::entryForClass(std::string_view wmClass) const
{
    const DesktopApps::Entry* folded = nullptr;
    for (const auto& [id, entry] : entries_) {
        if (entry.startupWMClass == wmClass)
            return &entry;
        if (!folded && entry.startupWMClass && lowercase(*entry.startupWMClass) == lowercase(wmClass))
            folded = &entry;
    }
    if (folded)
        return folded;
    if (auto found = entries_.find(wmClass); found != entries_.end())
        return &found->second;
    if (auto found = entries_.find(lowercase(wmClass)); found != entries_.end())
        return &found->second;
    return nullptr;
}

std::optional<std::string> DesktopApps::appID(const WindowClass& window) const
{
    // A Chromium web app's window carries the app's own class instance "crx_<id>".
    if (window.instance && window.instance->starts_with("crx_"))
        return lowercase(*window.instance);
    for (const auto* wmClass : { &window.className, &window.instance }) {
        if (*wmClass) {
            if (const Browser* browser = browserForClass(lowercase(**wmClass)))
                return browser->appID;
        }
    }
    if (window.gtkApplicationID) {
        if (const Browser* browser = browserForClass(lowercase(*window.gtkApplicationID)))
            return browser->appID;
        if (browserForID(*window.gtkApplicationID))
            return window.gtkApplicationID;
    }
    if (window.flatpakID && !window.flatpakID->empty())
        return window.flatpakID;
    if (window.gtkApplicationID && !window.gtkApplicationID->empty())
        return window.gtkApplicationID;
    for (const auto* wmClass : { &window.className, &window.instance }) {
        if (*wmClass && !(*wmClass)->empty()) {
            if (const Entry* entry = entryForClass(**wmClass))
                return entry->id;
        }
    }
    if (window.className && !window.className->empty())
        return lowercase(*window.className);
    return std::nullopt;
}

std::string DesktopApps::appID(const Entry& entry)
{
    for (const Browser& browser : browsers) {
        for (const char* id : browser.desktopIDs) {
            if (id && entry.id == id)
                return browser.appID;
        }
    }
    return entry.id;
}

std::vector<const DesktopApps::Entry*> DesktopApps::listed() const
{
    std::vector<const Entry*> result;
    for (const auto& [id, entry] : entries_) {
        if (!entry.hidden)
            result.push_back(&entry);
    }
    return result;
}

const DesktopApps::Entry* DesktopApps::entry(std::string_view appID) const
{
    if (const Browser* browser = browserForID(appID)) {
        for (const char* id : browser->desktopIDs) {
            if (id) {
                if (auto found = entries_.find(std::string_view(id)); found != entries_.end())
                    return &found->second;
            }
        }
        return nullptr;
    }
    if (auto found = entries_.find(appID); found != entries_.end())
        return &found->second;
    return nullptr;
}

std::optional<std::string> DesktopApps::name(std::string_view appID) const
{
    if (const Entry* found = entry(appID))
        return found->name;
    return std::nullopt;
}

std::optional<fs::path> DesktopApps::iconFile(std::string_view appID, const IconTheme& theme, int size) const
{
    const Entry* found = entry(appID);
    if (!found || !found->icon)
        return std::nullopt;
    const fs::path named(*found->icon);
    if (named.is_absolute()) {
        std::error_code error;
        return fs::is_regular_file(named, error) ? std::optional(named) : std::nullopt;
    }
    return theme.file(*found->icon, size);
}

} // namespace quorvel

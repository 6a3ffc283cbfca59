#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace quorvel {

class FolderWatcher;
class NotificationCenter;
class SettingsDomain;
struct FolderChange;

// The folder of settings files ($XDG_CONFIG_HOME/quorvel for the programs, a temporary folder in
// tests). It hands out one SettingsDomain per name, so every reader and writer in the process
// shares one cache, and watches the folder so that a domain that another process changed posts
// the change notification here. That notification is posted from the watcher's thread; observe
// it with an executor to have it delivered elsewhere.
class SettingsFolder {
public:
    // Creates the folder (0700) when it is missing and starts watching it. A folder that cannot be
    // created is logged; its domains then read as empty until it appears, and writes fail. When the
    // kernel gives no inotify instance, that is logged and other processes' changes are still read
    // but not announced.
    static std::shared_ptr<SettingsFolder> open(std::filesystem::path path,
                                                std::shared_ptr<NotificationCenter> center);
    static std::shared_ptr<SettingsFolder> open(std::filesystem::path path);

    // $XDG_CONFIG_HOME/quorvel, where $XDG_CONFIG_HOME is used only when it is an absolute path;
    // ~/.config/quorvel otherwise.
    static std::filesystem::path defaultPath();
    // The folder at defaultPath() posting on the shared notification center, opened on first use.
    static std::shared_ptr<SettingsFolder> standard();

    SettingsFolder(const SettingsFolder&) = delete;
    SettingsFolder& operator=(const SettingsFolder&) = delete;
    ~SettingsFolder();

    const std::filesystem::path& path() const { return path_; }

    // The domain of that name, the same object on every call. Throws SettingsError when the name
    // cannot name a settings file (SettingsDomain::isValidName).
    std::shared_ptr<SettingsDomain> domain(std::string_view name);

private:
    SettingsFolder(std::filesystem::path path, std::shared_ptr<NotificationCenter> center);
    void filesChanged(const FolderChange& change);

    const std::filesystem::path path_;
    const std::shared_ptr<NotificationCenter> center_;
    std::mutex mutex_;
    std::map<std::string, std::shared_ptr<SettingsDomain>, std::less<>> domains_; // guarded by mutex_
    std::unique_ptr<FolderWatcher> watcher_; // last, so that it stops before the rest goes away; may be null
};

} // namespace quorvel

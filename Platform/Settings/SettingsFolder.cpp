#include "Platform/Settings/SettingsFolder.hpp"

#include "Foundation/Log.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Platform/DataAtRest.hpp"
#include "Platform/FolderWatcher.hpp"
#include "Platform/Settings/SettingsDomain.hpp"
#include "Platform/Settings/SettingsError.hpp"
#include "Platform/UserFolders.hpp"

#include <system_error>
#include <vector>

namespace quorvel {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view fileExtension = ".json";

} // namespace

SettingsFolder::SettingsFolder(fs::path path, std::shared_ptr<NotificationCenter> center)
    : path_(std::move(path)), center_(std::move(center))
{
    try {
        ensurePrivateFolder(path_);
    } catch (const fs::filesystem_error& error) {
        Log("settings").error(std::string("cannot create the settings folder: ") + error.what());
    }
    try {
        watcher_ = std::make_unique<FolderWatcher>(path_, [this](const FolderChange& change) { filesChanged(change); });
    } catch (const std::system_error& error) {
        Log("settings").error(std::string("cannot watch the settings folder, so changes by other programs are seen "
                                          "but not announced: ")
                              + error.what());
    }
}

SettingsFolder::~SettingsFolder() = default;

std::shared_ptr<SettingsFolder> SettingsFolder::open(fs::path path, std::shared_ptr<NotificationCenter> center)
{
    return std::shared_ptr<SettingsFolder>(new SettingsFolder(std::move(path), std::move(center)));
}

std::shared_ptr<SettingsFolder> SettingsFolder::open(fs::path path)
{
    return open(std::move(path), NotificationCenter::shared());
}

fs::path SettingsFolder::defaultPath()
{
    return UserFolders::configHome() / "quorvel";
}

std::shared_ptr<SettingsFolder> SettingsFolder::standard()
{
    static const std::shared_ptr<SettingsFolder> folder = open(defaultPath());
    return folder;
}

std::shared_ptr<SettingsDomain> SettingsFolder::domain(std::string_view name)
{
    std::lock_guard lock(mutex_);
    if (const auto it = domains_.find(name); it != domains_.end())
        return it->second;
    if (!SettingsDomain::isValidName(name))
        throw SettingsError(
            SettingsError::Code::invalidDomainName, "\"" + std::string(name) + "\" cannot name a settings domain");
    auto domain = std::shared_ptr<SettingsDomain>(new SettingsDomain(std::string(name), path_, center_));
    domains_.emplace(std::string(name), domain);
    return domain;
}

void SettingsFolder::filesChanged(const FolderChange& change)
{
    std::vector<std::shared_ptr<SettingsDomain>> changed;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [name, domain] : domains_) {
            if (change.everything || change.names.contains(name + std::string(fileExtension)))
                changed.push_back(domain);
        }
    }
    for (const auto& domain : changed)
        domain->synchronize();
}

} // namespace quorvel

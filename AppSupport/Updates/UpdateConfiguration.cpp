#include "AppSupport/Updates/UpdateConfiguration.hpp"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "Foundation/Log.hpp"
#include "Platform/Http/HttpsFetch.hpp"

namespace quorvel {
namespace {

bool isInOwnGroups(gid_t group)
{
    if (group == ::getegid())
        return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int filled = ::getgroups(count, groups.data());
    return filled > 0 && std::find(groups.begin(), groups.begin() + filled, group) != groups.begin() + filled;
}

// Whether the folder's permission bits let this user change it, on a file system mounted for
// writing. The bits decide even for root: a folder that its owner keeps read-only is not ours
// to replace.
bool isWritableByUser(const std::filesystem::path& folder)
{
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return false;
    struct statvfs fileSystem {};
    if (::statvfs(folder.c_str(), &fileSystem) == 0 && (fileSystem.f_flag & ST_RDONLY))
        return false;
    if (status.st_uid == ::geteuid())
        return status.st_mode & S_IWUSR;
    if (isInOwnGroups(status.st_gid))
        return status.st_mode & S_IWGRP;
    return status.st_mode & S_IWOTH;
}

} // namespace

std::string_view UpdateConfiguration::hostArchitecture()
{
#if defined(__x86_64__)
    return "x86_64";
#elif defined(__aarch64__)
    return "aarch64";
#else
#error "No update architecture name for this processor"
#endif
}

std::variant<UpdateConfiguration, UpdateConfiguration::Off> UpdateConfiguration::make(
    const AppIdentity& identity, std::string architecture)
{
    const auto feed = identity.infoString("SUFeedURL");
    const auto key = identity.infoString("SUPublicEDKey");
    if (!feed || feed->empty() || !key || key->empty())
        return Off { "the app names no update feed or no update key" };
    const auto feedURL = Url::parse(*feed);
    if (!feedURL || !HttpsFetch::isHttps(*feedURL))
        return Off { "the update feed is not an https address" };
    const auto publicKey = ArchiveSignature::publicKey(*key);
    if (!publicKey)
        return Off { "the update key is not base64 of a 32-byte Ed25519 key" };
    const auto version = identity.infoString("CFBundleVersion");
    if (!version || !BundleVersion::parse(*version))
        return Off { "the app's build number is not a version of dotted numbers" };
    const auto installation = identity.mainAppURL.has_filename() ? identity.mainAppURL : identity.mainAppURL.parent_path();
    if (!isWritableByUser(installation) || !isWritableByUser(installation.parent_path()))
        return Off { "the installation at " + installation.string() + " is not writable by this user" };
    return UpdateConfiguration { .feedURL = *feedURL,
        .publicKey = *publicKey,
        .bundleIdentifier = identity.bundleIdentifier,
        .runningVersion = *version,
        .installation = installation,
        .architecture = std::move(architecture) };
}

std::optional<UpdateConfiguration> UpdateConfiguration::load(const AppIdentity& identity)
{
    auto made = make(identity);
    if (auto* off = std::get_if<Off>(&made)) {
        static const Log log("update");
        log.notice("업데이트 꺼짐: " + off->reason);
        return std::nullopt;
    }
    return std::get<UpdateConfiguration>(std::move(made));
}

} // namespace quorvel

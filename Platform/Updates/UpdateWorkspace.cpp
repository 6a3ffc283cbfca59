#include "Platform/Updates/UpdateWorkspace.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "Platform/Updates/UpdateError.hpp"

namespace quorvel {
namespace {

constexpr std::string_view randomPart = "XXXXXX";

std::string prefixFor(const std::filesystem::path& installation)
{
    return "." + installation.filename().string() + "-update-";
}

std::filesystem::path withoutTrailingSlash(const std::filesystem::path& path)
{
    return path.has_filename() ? path : path.parent_path();
}

} // namespace

UpdateWorkspace::UpdateWorkspace(const std::filesystem::path& installation)
{
    const auto place = withoutTrailingSlash(installation);
    std::string pattern = (place.parent_path() / (prefixFor(place) + std::string(randomPart))).string();
    if (!::mkdtemp(pattern.data()))
        throw UpdateError(UpdateError::Code::fileSystem,
            "No folder for the update can be made beside " + place.string() + ": " + std::strerror(errno));
    folder_ = pattern;
}

UpdateWorkspace::~UpdateWorkspace()
{
    remove();
}

UpdateWorkspace::UpdateWorkspace(UpdateWorkspace&& other) noexcept
    : folder_(std::exchange(other.folder_, {}))
    , kept_(other.kept_)
{
}

UpdateWorkspace& UpdateWorkspace::operator=(UpdateWorkspace&& other) noexcept
{
    if (this != &other) {
        remove();
        folder_ = std::exchange(other.folder_, {});
        kept_ = other.kept_;
    }
    return *this;
}

std::filesystem::path UpdateWorkspace::staging() const
{
    const auto folder = folder_ / "staging";
    if (::mkdir(folder.c_str(), S_IRWXU) != 0 && errno != EEXIST)
        throw UpdateError(
            UpdateError::Code::fileSystem, "No folder to unpack the update into can be made: " + std::string(std::strerror(errno)));
    return folder;
}

void UpdateWorkspace::remove() noexcept
{
    if (folder_.empty() || kept_)
        return;
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

void UpdateWorkspace::removeLeftovers(const std::filesystem::path& installation)
{
    const auto place = withoutTrailingSlash(installation);
    const auto prefix = prefixFor(place);
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(place.parent_path(), error)) {
        const auto name = entry.path().filename().string();
        if (!name.starts_with(prefix) || name.size() != prefix.size() + randomPart.size())
            continue;
        struct stat status {};
        if (::lstat(entry.path().c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid())
            continue;
        std::error_code ignored;
        std::filesystem::remove_all(entry.path(), ignored);
    }
}

} // namespace quorvel

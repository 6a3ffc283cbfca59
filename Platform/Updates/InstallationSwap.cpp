#include "Platform/Updates/InstallationSwap.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "Platform/Updates/UpdateError.hpp"

namespace quorvel {
namespace {

std::string reason()
{
    return std::strerror(errno);
}

} // namespace

void InstallationSwap::swap(
    const std::filesystem::path& installation, const std::filesystem::path& staged, const std::filesystem::path& backup)
{
    if (std::rename(installation.c_str(), backup.c_str()) != 0)
        throw UpdateError(UpdateError::Code::fileSystem,
            "The installation " + installation.string() + " cannot be moved aside: " + reason());
    if (std::rename(staged.c_str(), installation.c_str()) != 0) {
        const auto failure = reason();
        if (std::rename(backup.c_str(), installation.c_str()) != 0)
            throw UpdateError(UpdateError::Code::fileSystem, "The update cannot be put in place (" + failure
                    + "), and the previous installation stays at " + backup.string() + ": " + reason());
        throw UpdateError(UpdateError::Code::fileSystem,
            "The update cannot be put in place; the installation is unchanged: " + failure);
    }
}

} // namespace quorvel

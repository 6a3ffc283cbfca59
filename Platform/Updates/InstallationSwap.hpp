#pragma once

#include <filesystem>

namespace quorvel {

// Puts an unpacked bundle in the place of the installed one by two renames on one file system:
// the installation moves to `backup`, then `staged` moves to the installation's place. When
// either step fails the installation is moved back, so it is either the new one or untouched.
class InstallationSwap {
public:
    InstallationSwap() = delete;

    // Throws UpdateError (fileSystem) after putting the installation back.
    static void swap(
        const std::filesystem::path& installation, const std::filesystem::path& staged, const std::filesystem::path& backup);
};

} // namespace quorvel

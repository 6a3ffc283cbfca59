#pragma once

#include <filesystem>
#include <vector>

namespace quorvel {

// The user's XDG base folders. A variable counts only when it holds an absolute path.
struct UserFolders {
    // $HOME, else the home folder of the user's password entry, else "/".
    static std::filesystem::path home();
    // $XDG_DATA_HOME, else ~/.local/share (where the Application Support folder lives).
    static std::filesystem::path dataHome();
    // $XDG_CONFIG_HOME, else ~/.config.
    static std::filesystem::path configHome();
    // $XDG_CACHE_HOME, else ~/.cache.
    static std::filesystem::path cacheHome();
    // The absolute entries of $XDG_DATA_DIRS, else /usr/local/share and /usr/share.
    static std::vector<std::filesystem::path> dataDirectories();
};

} // namespace quorvel

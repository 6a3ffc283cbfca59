#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "ModelCore/CommandRunner.hpp"

namespace quorvel {

// Finds a command-line tool ("codex", "claude") by name: in the usual install folders and the
// absolute entries of PATH, failing that through the user's login shell, which gets the name only
// as its first positional parameter, never inside the command text.
class ExecutableLocator {
public:
    struct Places {
        std::vector<std::filesystem::path> folders; // searched in order
        std::optional<std::filesystem::path> loginShell;

        // ~/.local/bin, /usr/local/bin, /usr/bin, the npm global prefix's bin folder, then every
        // absolute PATH entry; the shell of the user's passwd entry.
        static Places current();
    };

    ExecutableLocator(Places places, CommandRunner runner);
    // Over Places::current() (read once) and the shared command runner.
    static const ExecutableLocator& shared();

    // The first folder's executable file of that name, else the last line the login shell prints
    // for `command -v "$1"` when it is the absolute path of an executable file (within 10 s).
    // None for a name that is empty or holds "/". Never throws.
    boost::asio::awaitable<std::optional<std::filesystem::path>> locate(std::string name) const;

private:
    Places places_;
    CommandRunner runner_;
};

// A regular file this user may execute.
bool isExecutableFile(const std::filesystem::path& path);

} // namespace quorvel

#include "ModelCore/ExecutableLocator.hpp"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "ModelCore/PlainText.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

constexpr double shellTimeout = 10;
// The name reaches the shell as "$1" only.
constexpr const char* shellCommand = "command -v \"$1\"";

struct Account {
    std::optional<fs::path> home;
    std::optional<fs::path> shell;
};

Account currentAccount()
{
    Account account;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry {};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
        if (found->pw_dir && found->pw_dir[0] == '/')
            account.home = found->pw_dir;
        if (found->pw_shell && found->pw_shell[0] == '/')
            account.shell = found->pw_shell;
    }
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        account.home = home;
    return account;
}

// The npm global prefix: the environment's setting, else the "prefix" line of ~/.npmrc.
std::optional<fs::path> npmPrefix(const std::optional<fs::path>& home)
{
    for (const char* name : { "NPM_CONFIG_PREFIX", "npm_config_prefix" }) {
        if (const char* value = std::getenv(name); value && value[0] == '/')
            return fs::path(value);
    }
    if (!home)
        return std::nullopt;
    std::ifstream file(*home / ".npmrc");
    std::string line;
    while (std::getline(file, line)) {
        const std::string_view text = PlainText::trimmedSpacesAndTabs(line);
        if (!text.starts_with("prefix"))
            continue;
        const auto equals = text.find('=');
        if (equals == std::string_view::npos || PlainText::trimmedSpacesAndTabs(text.substr(6, equals - 6)) != "")
            continue;
        const auto value = PlainText::trimmedSpacesAndTabs(text.substr(equals + 1));
        if (value.starts_with('/'))
            return fs::path(std::string(value));
        if (value.starts_with("~/"))
            return *home / std::string(value.substr(2));
    }
    return std::nullopt;
}

} // namespace

bool isExecutableFile(const fs::path& path)
{
    struct stat status { };
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

ExecutableLocator::Places ExecutableLocator::Places::current()
{
    const auto account = currentAccount();
    Places places;
    const auto add = [&](const fs::path& folder) {
        if (folder.is_absolute() && std::ranges::find(places.folders, folder) == places.folders.end())
            places.folders.push_back(folder);
    };
    if (account.home)
        add(*account.home / ".local/bin");
    add("/usr/local/bin");
    add("/usr/bin");
    if (const auto prefix = npmPrefix(account.home))
        add(*prefix / "bin");
    if (const char* path = std::getenv("PATH")) {
        std::string_view rest(path);
        while (!rest.empty()) {
            const auto colon = rest.find(':');
            add(fs::path(std::string(rest.substr(0, colon))));
            if (colon == std::string_view::npos)
                break;
            rest.remove_prefix(colon + 1);
        }
    }
    places.loginShell = account.shell;
    return places;
}

ExecutableLocator::ExecutableLocator(Places places, CommandRunner runner)
    : places_(std::move(places))
    , runner_(std::move(runner))
{
}

const ExecutableLocator& ExecutableLocator::shared()
{
    static const ExecutableLocator locator(Places::current(), CommandRunner::shared());
    return locator;
}

boost::asio::awaitable<std::optional<fs::path>> ExecutableLocator::locate(std::string name) const
{
    if (name.empty() || name.find('/') != std::string::npos || name.find('\0') != std::string::npos)
        co_return std::nullopt;
    for (const auto& folder : places_.folders) {
        if (const auto candidate = folder / name; isExecutableFile(candidate))
            co_return candidate;
    }
    if (!places_.loginShell)
        co_return std::nullopt;

    const auto& shell = *places_.loginShell;
    std::vector<std::string> arguments { "-lc", shellCommand, shell.filename().string(), name };
    CommandRunner::Result result;
    try {
        result = co_await runner_.run(shell, std::move(arguments), std::nullopt, shellTimeout);
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
    std::string_view lastLine;
    const std::string text = PlainText::decodedReplacingInvalid(result.output);
    std::string_view rest = text;
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        if (const auto line = rest.substr(0, end); !line.empty())
            lastLine = line;
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    const std::string found(PlainText::trimmedSpacesAndTabs(lastLine));
    if (found.starts_with('/') && isExecutableFile(found))
        co_return fs::path(found);
    co_return std::nullopt;
}

} // namespace quorvel

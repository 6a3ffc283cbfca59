#include "Platform/UserFolders.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace quorvel {
namespace fs = std::filesystem;

namespace {

fs::path fromVariable(const char* name, const fs::path& fallback)
{
    if (const char* value = std::getenv(name); value && fs::path(value).is_absolute())
        return value;
    return fallback;
}

} // namespace

fs::path UserFolders::home()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return "/";
}

fs::path UserFolders::dataHome()
{
    return fromVariable("XDG_DATA_HOME", home() / ".local" / "share");
}
fs::path UserFolders::configHome()
{
    return fromVariable("XDG_CONFIG_HOME", home() / ".config");
}
fs::path UserFolders::cacheHome()
{
    return fromVariable("XDG_CACHE_HOME", home() / ".cache");
}

std::vector<fs::path> UserFolders::dataDirectories()
{
    std::vector<fs::path> result;
    if (const char* value = std::getenv("XDG_DATA_DIRS")) {
        std::string_view rest = value;
        while (!rest.empty()) {
            const std::size_t colon = rest.find(':');
            const fs::path entry(rest.substr(0, colon));
            if (entry.is_absolute())
                result.push_back(entry);
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
    }
    if (result.empty())
        result = { "/usr/local/share", "/usr/share" };
    return result;
}

} // namespace quorvel

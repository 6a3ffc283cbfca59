#include "Platform/UserFolders.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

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

} // namespace quorvel

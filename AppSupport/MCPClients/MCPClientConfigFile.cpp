#include "AppSupport/MCPClients/MCPClientConfigFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "Platform/DataAtRest.hpp"
#include "Platform/FileDescriptor.hpp"
#include "Platform/UserFolders.hpp"

namespace quorvel {
namespace fs = std::filesystem;
namespace {

[[noreturn]] void throwErrno(const char* what, const fs::path& path)
{
    throw fs::filesystem_error(what, path, std::error_code(errno, std::generic_category()));
}

} // namespace

fs::path MCPClientConfigFile::claudeDesktopPath()
{
    return UserFolders::configHome() / "Claude" / "claude_desktop_config.json";
}

fs::path MCPClientConfigFile::claudeCodePath(const std::map<std::string, std::string>& environment)
{
    const auto variable = [&](const char* name) -> std::optional<fs::path> {
        const auto found = environment.find(name);
        if (found == environment.end() || found->second.empty())
            return std::nullopt;
        return fs::path(found->second);
    };
    const auto folder = variable("CLAUDE_CONFIG_DIR");
    return folder.value_or(variable("HOME").value_or(UserFolders::home())) / ".claude.json";
}

fs::path MCPClientConfigFile::resolvedPath() const
{
    fs::path current = path_;
    for (int link = 0; link < maximumLinks; ++link) {
        std::error_code error;
        const fs::path target = fs::read_symlink(current, error);
        if (error)
            break; // not a link, or missing
        if (target.is_absolute()) {
            current = target;
            continue;
        }
        // With the folder's own links resolved, ".." in the target can be applied to the text.
        const fs::path folder = fs::weakly_canonical(current.parent_path(), error);
        current = error ? current.parent_path() / target : (folder / target).lexically_normal();
    }
    return current;
}

std::optional<std::string> MCPClientConfigFile::read() const { return read(resolvedPath()); }

std::optional<std::string> MCPClientConfigFile::read(const fs::path& resolved)
{
    FileDescriptor fd(::open(resolved.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        throwErrno("cannot open the configuration", resolved);
    }
    std::string contents;
    char buffer[16384];
    for (;;) {
        const ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            throwErrno("cannot read the configuration", resolved);
        }
        if (count == 0)
            return contents;
        contents.append(buffer, static_cast<std::size_t>(count));
    }
}

void MCPClientConfigFile::write(const fs::path& resolved, std::string_view contents)
{
    mode_t mode = 0600;
    struct stat status {};
    if (::stat(resolved.c_str(), &status) == 0)
        mode = status.st_mode & 07777;
    else if (errno != ENOENT)
        throwErrno("cannot examine the configuration", resolved);
    if (resolved.has_parent_path()) {
        std::error_code error;
        fs::create_directories(resolved.parent_path(), error);
        if (error)
            throw fs::filesystem_error("cannot create the configuration's folder", resolved.parent_path(), error);
    }
    writeFileAtomically(resolved, byteView(contents), mode);
}

MCPClientConfig::Registration MCPClientConfigFile::registration(
    std::string_view serverName, std::string_view serverPath) const
{
    return MCPClientConfig::registration(read(), serverName, serverPath);
}

void MCPClientConfigFile::addServer(std::string_view serverName, std::string_view serverPath) const
{
    const fs::path resolved = resolvedPath();
    write(resolved, MCPClientConfig::registering(read(resolved), serverName, serverPath));
}

void MCPClientConfigFile::removeServer(std::string_view serverName) const
{
    const fs::path resolved = resolvedPath();
    const auto contents = read(resolved);
    if (!contents)
        return;
    write(resolved, MCPClientConfig::unregistering(*contents, serverName));
}

} // namespace quorvel

#include "tests/support/SmallFileSystem.hpp"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

#include "tests/support/Subprocess.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace quorvel::test {
namespace {

// The child's status when it could not make its namespaces.
constexpr int noNamespaces = 125;

bool writeSmallFile(const char* path, const std::string& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return written;
}

} // namespace

SmallFileSystem::SmallFileSystem(std::filesystem::path folder, std::uintmax_t bytes)
    : folder_(std::move(folder))
    , bytes_(bytes)
{
}

bool SmallFileSystem::isAvailable()
{
    static const bool available = [] {
        TemporaryDirectory folder;
        return Subprocess::run({ SmallFileSystem(folder.path(), 1 << 20).wrap({ "/bin/true" }), {} }) == 0;
    }();
    return available;
}

std::vector<std::string> SmallFileSystem::wrap(const std::vector<std::string>& arguments) const
{
    // Root of a namespace of its own mounts the file system, then the program runs in a namespace
    // inside it as this user again.
    std::vector<std::string> command { "/usr/bin/unshare", "--map-root-user", "--mount", "--", "/bin/sh", "-c",
        "mount -t tmpfs -o size=" + std::to_string(bytes_) + " tmpfs \"$0\" && exec /usr/bin/unshare --map-user="
            + std::to_string(::getuid()) + " --map-group=" + std::to_string(::getgid()) + " -- \"$@\"",
        folder_.string() };
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

std::filesystem::path SmallFileSystem::seenBy(pid_t pid, const std::filesystem::path& path)
{
    return std::filesystem::path("/proc") / std::to_string(pid) / "root" / path.relative_path();
}

std::optional<int> SmallFileSystem::run(const std::function<int()>& body) const
{
    const uid_t user = ::getuid();
    const gid_t group = ::getgid();
    const pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error("cannot fork");
    if (child == 0) {
        const bool mounted = ::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0
            && writeSmallFile("/proc/self/setgroups", "deny")
            && writeSmallFile("/proc/self/uid_map", "0 " + std::to_string(user) + " 1")
            && writeSmallFile("/proc/self/gid_map", "0 " + std::to_string(group) + " 1")
            && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
            && ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, ("size=" + std::to_string(bytes_)).c_str()) == 0;
        ::_exit(mounted ? body() : noNamespaces);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status))
        return -1;
    if (WEXITSTATUS(status) == noNamespaces)
        return std::nullopt;
    return WEXITSTATUS(status);
}

std::filesystem::path fillUp(const std::filesystem::path& file)
{
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error("cannot create " + file.string());
    const std::vector<char> block(64 * 1024, 'x');
    for (std::size_t size = block.size(); size > 0; size /= 2)
        while (::write(fd, block.data(), size) > 0) {
        }
    ::close(fd);
    return file;
}

} // namespace quorvel::test

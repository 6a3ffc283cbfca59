#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::test {

// A tmpfs of a chosen size mounted on a folder, where a test fills a disk for real without
// privileges: it exists only in user and mount namespaces of its own. A program run through
// wrap() sees it as the user it is (the session bus and the X server take it); the test reaches
// the files through the program's /proc/<pid>/root (seenBy). run() runs a body of the test in a
// child process that sees it.
class SmallFileSystem {
public:
    // `folder` must exist; what it holds is hidden under the file system.
    SmallFileSystem(std::filesystem::path folder, std::uintmax_t bytes);

    // Whether this machine lets a test make one (unprivileged user namespaces).
    static bool isAvailable();

    // The command line that runs `arguments` with the file system mounted.
    std::vector<std::string> wrap(const std::vector<std::string>& arguments) const;
    // An absolute path as the program `pid`, started through wrap(), sees it.
    static std::filesystem::path seenBy(pid_t pid, const std::filesystem::path& path);

    // Runs `body` in a child process with the file system mounted; its exit status (what the
    // body returned, 0 to 99), or none when the namespaces could not be made. The body must not
    // use the test's assertions: it reports through its result.
    std::optional<int> run(const std::function<int()>& body) const;

private:
    std::filesystem::path folder_;
    std::uintmax_t bytes_;
};

// Writes the file until its file system takes no byte more; returns its path.
std::filesystem::path fillUp(const std::filesystem::path& file);

} // namespace quorvel::test

#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace quorvel::test {

// One entry of a tar archive a test builds.
struct TestArchiveEntry {
    enum class Kind { file, folder, symlink, hardlink, fifo, device };

    std::string path;
    Kind kind = Kind::file;
    mode_t mode = 0644; // permission bits, set-ID bits included
    std::string contents; // of a file
    std::string target; // of a link

    static TestArchiveEntry file(std::string path, std::string contents, mode_t mode = 0644);
    static TestArchiveEntry folder(std::string path, mode_t mode = 0755);
    static TestArchiveEntry symlink(std::string path, std::string target);
};

enum class TestArchiveCompression { xz, zstd, none };

// The bytes of a tar archive of `entries`, in order, compressed as asked.
std::string makeTestArchive(
    const std::vector<TestArchiveEntry>& entries, TestArchiveCompression compression = TestArchiveCompression::xz);

} // namespace quorvel::test

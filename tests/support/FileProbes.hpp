#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>

namespace quorvel::test {

// The whole file as bytes; a file that is missing or cannot be opened reads as empty.
std::string contentsOf(const std::filesystem::path& file);

// Writes `contents` to the file, making its folders first.
void writeFile(const std::filesystem::path& file, const std::string& contents);

// The permission bits of the path itself (a symbolic link is not followed); a missing path fails
// the test and gives 0.
mode_t modeOf(const std::filesystem::path& path);

} // namespace quorvel::test

#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string_view>

#include "Foundation/Bytes.hpp"

namespace quorvel {

// Files and folders of our own stay private to the user: folders 0700, files 0600.

// Every program calls this first thing in main().
void applyPrivateUmask();

// Creates the folder (and missing parents) and makes sure the folder itself is 0700.
// Throws std::filesystem::filesystem_error on failure.
void ensurePrivateFolder(const std::filesystem::path& folder);

// Writes the whole file through a 0600 temporary file in the same folder, fsync and rename,
// so readers see either the old or the new contents. Throws on failure.
void writePrivateFileAtomically(const std::filesystem::path& file, ByteView contents);
void writePrivateFileAtomically(const std::filesystem::path& file, std::string_view contents);
// The same with the permission bits `mode` (umask does not apply), for files of other programs
// that keep the mode they had.
void writeFileAtomically(const std::filesystem::path& file, ByteView contents, mode_t mode);

// Whether `path` lies inside `folder` (not the folder itself), after resolving symbolic links
// (a link to a missing target included) and "..": the check made before deleting or opening a
// path read from the store or settings.
bool isPathInside(const std::filesystem::path& path, const std::filesystem::path& folder);

// Where temporary run files go: $XDG_RUNTIME_DIR when it names an absolute folder, else the
// system's temporary folder.
std::filesystem::path privateTemporaryFolder();
// A new, empty 0700 folder there named `prefix` and six random characters (mkdtemp). Throws
// std::filesystem::filesystem_error.
std::filesystem::path makePrivateTemporaryFolder(std::string_view prefix);

} // namespace quorvel

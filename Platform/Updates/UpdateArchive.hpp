#pragma once

#include <filesystem>
#include <string>

namespace quorvel {

// Unpacks a verified update archive: a tar compressed with xz or zstd that holds one top folder
// (the app's bundle) and nothing beside it. Only folders, regular files and symbolic links that
// stay inside the top folder are unpacked; an absolute path, a ".." step, a hard link, a device
// node, a FIFO, a set-user-ID or set-group-ID file, or anything outside the top folder refuses
// the whole archive. Modes keep only their 0755 bits; owners and extended attributes are not
// restored.
class UpdateArchive {
public:
    UpdateArchive() = delete;

    // Unpacks `archive` into `destination`, an existing empty folder, and returns the path of the
    // unpacked top folder (`destination` / `topFolder`). Throws UpdateError (refusedArchive for an
    // unreadable or refused archive, fileSystem when writing fails); what was unpacked before a
    // refusal stays in `destination` for its owner to remove.
    static std::filesystem::path unpack(
        const std::filesystem::path& archive, const std::filesystem::path& destination, const std::string& topFolder);
};

} // namespace quorvel

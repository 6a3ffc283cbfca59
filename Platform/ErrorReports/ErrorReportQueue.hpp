#pragma once

#include <cstddef>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// The folder where reports wait until they are sent: one envelope a file, private to the user
// (folder 0700, files 0600), at most `capacity` files, the oldest dropped first. Reports left by
// an earlier run stay until they are sent. Usable from any thread.
class ErrorReportQueue {
public:
    static constexpr std::size_t capacity = 30;

    // Creates the folder, or makes an existing one private, and removes files half written by an
    // earlier run. Throws std::filesystem::filesystem_error.
    explicit ErrorReportQueue(std::filesystem::path folder);

    const std::filesystem::path& folder() const { return folder_; }

    // Stores one envelope as the newest file, then drops the oldest beyond the capacity. Throws
    // std::filesystem::filesystem_error.
    void add(std::string_view envelope, std::string_view eventID);
    // The queued files, oldest first.
    std::vector<std::filesystem::path> files() const;
    // A queued file's envelope; none when it has gone meanwhile.
    static std::optional<std::string> read(const std::filesystem::path& file);
    void remove(const std::filesystem::path& file);

private:
    std::vector<std::filesystem::path> filesLocked() const;

    std::filesystem::path folder_;
    mutable std::mutex mutex_;
};

} // namespace quorvel

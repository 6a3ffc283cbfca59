#pragma once

#include <filesystem>

namespace quorvel {

// The private folder (0700) in which one update is fetched, unpacked and kept ready, beside the
// installation so that the unpacked bundle moves into place by a rename on the same file system:
// "." + the installation's name + "-update-" + six random characters. It goes with this object,
// unless kept; a kept one (holding the previous installation after a swap) is removed by
// removeLeftovers once the new app runs.
class UpdateWorkspace {
public:
    // Makes the folder beside `installation`. Throws UpdateError (fileSystem).
    explicit UpdateWorkspace(const std::filesystem::path& installation);
    ~UpdateWorkspace();
    UpdateWorkspace(UpdateWorkspace&& other) noexcept;
    UpdateWorkspace& operator=(UpdateWorkspace&& other) noexcept;
    UpdateWorkspace(const UpdateWorkspace&) = delete;
    UpdateWorkspace& operator=(const UpdateWorkspace&) = delete;

    const std::filesystem::path& folder() const { return folder_; }
    // The downloaded archive.
    std::filesystem::path archive() const { return folder_ / "archive"; }
    // The folder the archive is unpacked into (made on first use).
    std::filesystem::path staging() const;
    // Where the installation goes while the update takes its place.
    std::filesystem::path backup() const { return folder_ / "previous"; }

    // Leaves the folder behind when this object goes.
    void keep() { kept_ = true; }

    // Removes every workspace folder beside `installation` (this user's folders only, never
    // following a link), with the previous installation a swap left there; what cannot be
    // removed is left. Called by the app once it runs.
    static void removeLeftovers(const std::filesystem::path& installation);

private:
    void remove() noexcept;

    std::filesystem::path folder_;
    bool kept_ = false;
};

} // namespace quorvel

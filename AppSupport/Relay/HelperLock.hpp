#pragma once

#include <filesystem>
#include <memory>
#include <variant>

#include "Platform/FileDescriptor.hpp"

namespace quorvel {

// The helper's single-instance lock: an advisory lock (flock) on a file in the shared support
// folder, named after the helper bundle's path, so that each installation has its own. The helper
// takes it first thing at launch and keeps it for its whole life; the lock goes with the object
// (or with the process).
//
//     const auto outcome = HelperLock::acquire(HelperLock::fileURL(AppChannel::helperAppURL(),
//                                                                  AppChannel::supportDirectory()));
//     if (std::holds_alternative<HelperLock::Held>(outcome))
//         return 0;                                  // another helper of this installation runs
class HelperLock {
public:
    struct Acquired {
        std::unique_ptr<HelperLock> lock;
    };
    // Opening or locking failed for another reason than another process holding the lock.
    struct Failed {
        int error;
    };
    struct Held { };
    using Outcome = std::variant<Acquired, Failed, Held>;

    // `folder` + "helper-" + the first 8 bytes of the SHA-256 of the bundle path in lower-case hex
    // + ".lock". The path is taken absolute, without "." and ".." parts or a trailing "/".
    static std::filesystem::path fileURL(const std::filesystem::path& appLocation, const std::filesystem::path& folder);

    // Creates the folder (0700) when missing, opens or creates the file (0600) and takes an
    // exclusive lock without waiting. Never throws; a failed attempt's descriptor is closed.
    static Outcome acquire(const std::filesystem::path& file);

    HelperLock(const HelperLock&) = delete;
    HelperLock& operator=(const HelperLock&) = delete;

    int descriptor() const { return descriptor_.get(); }

private:
    explicit HelperLock(FileDescriptor descriptor)
        : descriptor_(std::move(descriptor))
    {
    }

    FileDescriptor descriptor_;
};

} // namespace quorvel

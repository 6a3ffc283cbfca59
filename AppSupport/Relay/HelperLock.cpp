#include "AppSupport/Relay/HelperLock.hpp"

#include "Foundation/Bytes.hpp"
#include "Foundation/Hashing.hpp"
#include "Platform/DataAtRest.hpp"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

namespace quorvel {
namespace fs = std::filesystem;

fs::path HelperLock::fileURL(const fs::path& appLocation, const fs::path& folder)
{
    std::error_code error;
    fs::path location = fs::absolute(appLocation, error).lexically_normal();
    if (error)
        location = appLocation.lexically_normal();
    std::string path = location.string();
    while (path.size() > 1 && path.ends_with('/'))
        path.pop_back();
    const auto digest = sha256(byteView(path));
    return folder / ("helper-" + hexString(ByteView(digest.data(), 8)) + ".lock");
}

HelperLock::Outcome HelperLock::acquire(const fs::path& file)
{
    try {
        ensurePrivateFolder(file.parent_path());
    } catch (const fs::filesystem_error&) {
        // The open below then fails and says why.
    }
    FileDescriptor descriptor(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!descriptor)
        return Failed { errno };
    int result;
    do
        result = ::flock(descriptor.get(), LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK)
            return Held {};
        return Failed { error };
    }
    return Acquired { std::unique_ptr<HelperLock>(new HelperLock(std::move(descriptor))) };
}

} // namespace quorvel

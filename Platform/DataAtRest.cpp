#include "Platform/DataAtRest.hpp"

#include "Platform/FileDescriptor.hpp"

#include <cerrno>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace quorvel {
namespace fs = std::filesystem;
namespace {

[[noreturn]] void throwErrno(const std::string& what, const fs::path& path)
{
    throw fs::filesystem_error(what, path, std::error_code(errno, std::generic_category()));
}

// The path the kernel would reach: absolute, every symbolic link resolved as it is met (also one
// whose target does not exist yet, which O_CREAT would follow), "." dropped and ".." applied to
// the resolved folder. Parts that do not exist stay as written. Nothing when a link cannot be
// read, links nest too deep, or a folder on the way cannot be examined.
std::optional<fs::path> physicalPath(const fs::path& path)
{
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    if (error)
        return std::nullopt;
    std::deque<fs::path> pending(absolute.begin(), absolute.end());
    fs::path resolved = "/";
    int links = 0;
    while (!pending.empty()) {
        const fs::path part = std::move(pending.front());
        pending.pop_front();
        if (part.empty() || part == "." || part == "/")
            continue;
        if (part == "..") {
            resolved = resolved.parent_path();
            continue;
        }
        fs::path candidate = resolved / part;
        struct stat status { };
        if (::lstat(candidate.c_str(), &status) != 0) {
            if (errno != ENOENT && errno != ENOTDIR)
                return std::nullopt;
        } else if (S_ISLNK(status.st_mode)) {
            constexpr int maximumLinks = 40; // the kernel's own limit
            if (++links > maximumLinks)
                return std::nullopt;
            const fs::path target = fs::read_symlink(candidate, error);
            if (error)
                return std::nullopt;
            if (target.is_absolute())
                resolved = "/";
            pending.insert(pending.begin(), target.begin(), target.end());
            continue;
        }
        resolved = std::move(candidate);
    }
    return resolved;
}

} // namespace

void applyPrivateUmask()
{
    ::umask(077);
}

void ensurePrivateFolder(const fs::path& folder)
{
    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
        throw fs::filesystem_error("cannot create folder", folder, error);
    if (::chmod(folder.c_str(), 0700) != 0)
        throwErrno("cannot make folder private", folder);
}

void writePrivateFileAtomically(const fs::path& file, ByteView contents)
{
    writeFileAtomically(file, contents, 0600);
}

void writeFileAtomically(const fs::path& file, ByteView contents, mode_t mode)
{
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    std::string pattern = (folder / ("." + file.filename().string() + ".XXXXXX")).string();
    FileDescriptor fd(::mkstemp(pattern.data()));
    if (fd.get() < 0)
        throwErrno("cannot create temporary file", folder);
    const fs::path temporary = pattern;
    auto fail = [&](const char* what) {
        const int saved = errno;
        ::unlink(temporary.c_str());
        errno = saved;
        throwErrno(what, file);
    };
    if (::fchmod(fd.get(), mode & 07777) != 0)
        fail("cannot set file mode");
    std::size_t written = 0;
    while (written < contents.size()) {
        const ssize_t n = ::write(fd.get(), contents.data() + written, contents.size() - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail("cannot write file");
        }
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(fd.get()) != 0)
        fail("cannot flush file");
    if (::close(fd.release()) != 0)
        fail("cannot close file");
    if (::rename(temporary.c_str(), file.c_str()) != 0)
        fail("cannot replace file");
    FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() >= 0)
        ::fsync(directory.get());
}

void writePrivateFileAtomically(const fs::path& file, std::string_view contents)
{
    writePrivateFileAtomically(file, byteView(contents));
}

bool isPathInside(const fs::path& path, const fs::path& folder)
{
    const auto resolvedFolder = physicalPath(folder);
    const auto resolvedPath = physicalPath(path);
    if (!resolvedFolder || !resolvedPath)
        return false;
    auto pathPart = resolvedPath->begin();
    for (const auto& folderPart : *resolvedFolder) {
        if (pathPart == resolvedPath->end() || *pathPart != folderPart)
            return false;
        ++pathPart;
    }
    return pathPart != resolvedPath->end();
}

fs::path privateTemporaryFolder()
{
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
        const fs::path folder(runtime);
        std::error_code error;
        if (folder.is_absolute() && fs::is_directory(folder, error))
            return folder;
    }
    return fs::temp_directory_path();
}

fs::path makePrivateTemporaryFolder(std::string_view prefix)
{
    std::string pattern = (privateTemporaryFolder() / (std::string(prefix) + "XXXXXX")).string();
    if (!::mkdtemp(pattern.data()))
        throwErrno("cannot create a temporary folder", pattern);
    return pattern;
}

} // namespace quorvel

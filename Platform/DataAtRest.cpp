#include "Platform/DataAtRest.hpp"

#include "Platform/FileDescriptor.hpp"

#include <cerrno>
#include <fcntl.h>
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

} // namespace

void applyPrivateUmask() { ::umask(077); }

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
    if (::fchmod(fd.get(), 0600) != 0)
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
    std::error_code error;
    const fs::path resolvedFolder = fs::weakly_canonical(fs::absolute(folder), error);
    if (error)
        return false;
    const fs::path resolvedPath = fs::weakly_canonical(fs::absolute(path), error);
    if (error)
        return false;
    auto folderPart = resolvedFolder.begin();
    auto pathPart = resolvedPath.begin();
    for (; folderPart != resolvedFolder.end(); ++folderPart, ++pathPart) {
        if (folderPart->empty())
            continue; // a trailing separator
        if (pathPart == resolvedPath.end() || *pathPart != *folderPart)
            return false;
    }
    for (; pathPart != resolvedPath.end(); ++pathPart)
        if (!pathPart->empty())
            return true;
    return false;
}

} // namespace quorvel

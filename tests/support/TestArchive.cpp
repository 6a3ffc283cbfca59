#include "tests/support/TestArchive.hpp"

#include <archive.h>
#include <archive_entry.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <memory>
#include <stdexcept>

namespace quorvel::test {
namespace {

struct WriterFree {
    void operator()(archive* writer) const { archive_write_free(writer); }
};
struct EntryFree {
    void operator()(archive_entry* entry) const { archive_entry_free(entry); }
};

la_ssize_t append(archive*, void* output, const void* buffer, size_t length)
{
    static_cast<std::string*>(output)->append(static_cast<const char*>(buffer), length);
    return static_cast<la_ssize_t>(length);
}

void check(int status, archive* writer)
{
    if (status < ARCHIVE_WARN)
        throw std::runtime_error(std::string("The test archive could not be written: ") + archive_error_string(writer));
}

mode_t typeOf(TestArchiveEntry::Kind kind)
{
    switch (kind) {
    case TestArchiveEntry::Kind::file:
    case TestArchiveEntry::Kind::hardlink:
        return AE_IFREG;
    case TestArchiveEntry::Kind::folder:
        return AE_IFDIR;
    case TestArchiveEntry::Kind::symlink:
        return AE_IFLNK;
    case TestArchiveEntry::Kind::fifo:
        return AE_IFIFO;
    case TestArchiveEntry::Kind::device:
        return AE_IFCHR;
    }
    return AE_IFREG;
}

} // namespace

TestArchiveEntry TestArchiveEntry::file(std::string path, std::string contents, mode_t mode)
{
    return { .path = std::move(path), .kind = Kind::file, .mode = mode, .contents = std::move(contents) };
}

TestArchiveEntry TestArchiveEntry::folder(std::string path, mode_t mode)
{
    return { .path = std::move(path), .kind = Kind::folder, .mode = mode };
}

TestArchiveEntry TestArchiveEntry::symlink(std::string path, std::string target)
{
    return { .path = std::move(path), .kind = Kind::symlink, .mode = 0777, .target = std::move(target) };
}

std::string makeTestArchive(const std::vector<TestArchiveEntry>& entries, TestArchiveCompression compression)
{
    std::string output;
    const std::unique_ptr<archive, WriterFree> writer(archive_write_new());
    archive* handle = writer.get();
    check(archive_write_set_format_pax_restricted(handle), handle);
    if (compression == TestArchiveCompression::xz)
        check(archive_write_add_filter_xz(handle), handle);
    else if (compression == TestArchiveCompression::zstd)
        check(archive_write_add_filter_zstd(handle), handle);
    // No padding after the compressed stream: the bytes end where the stream ends, as a tool writes them.
    check(archive_write_set_bytes_in_last_block(handle, 1), handle);
    check(archive_write_open(handle, &output, nullptr, append, nullptr), handle);
    for (const auto& item : entries) {
        const std::unique_ptr<archive_entry, EntryFree> entry(archive_entry_new());
        archive_entry_set_pathname(entry.get(), item.path.c_str());
        archive_entry_set_filetype(entry.get(), typeOf(item.kind));
        archive_entry_set_perm(entry.get(), item.mode);
        archive_entry_set_mtime(entry.get(), 1700000000, 0);
        if (item.kind == TestArchiveEntry::Kind::symlink)
            archive_entry_set_symlink(entry.get(), item.target.c_str());
        if (item.kind == TestArchiveEntry::Kind::hardlink)
            archive_entry_set_hardlink(entry.get(), item.target.c_str());
        if (item.kind == TestArchiveEntry::Kind::device)
            archive_entry_set_rdev(entry.get(), makedev(1, 3));
        if (item.kind == TestArchiveEntry::Kind::file)
            archive_entry_set_size(entry.get(), static_cast<la_int64_t>(item.contents.size()));
        check(archive_write_header(handle, entry.get()), handle);
        if (item.kind == TestArchiveEntry::Kind::file && !item.contents.empty()
            && archive_write_data(handle, item.contents.data(), item.contents.size()) < 0)
            check(ARCHIVE_FATAL, handle);
    }
    check(archive_write_close(handle), handle);
    return output;
}

} // namespace quorvel::test

#include "Platform/Updates/UpdateArchive.hpp"

#include <archive.h>
#include <archive_entry.h>

#include <sys/stat.h>

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "Platform/DataAtRest.hpp"
#include "Platform/Updates/UpdateError.hpp"

namespace quorvel {
namespace {

struct ReaderFree {
    void operator()(archive* reader) const { archive_read_free(reader); }
};
struct WriterFree {
    void operator()(archive* writer) const { archive_write_free(writer); }
};

constexpr std::size_t readBlockSize = 1 << 16;
constexpr mode_t keptModeBits = 0755;

[[noreturn]] void refuse(const std::string& reason)
{
    throw UpdateError(UpdateError::Code::refusedArchive, "The update archive is refused: " + reason);
}

std::string libraryError(archive* handle)
{
    const char* text = archive_error_string(handle);
    return text ? text : "unknown error";
}

// The steps of an archived path: empty and "." steps dropped; none when it is absolute or holds "..".
std::optional<std::vector<std::string_view>> stepsOf(std::string_view path)
{
    if (path.starts_with('/'))
        return std::nullopt;
    std::vector<std::string_view> steps;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const auto step = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view {} : path.substr(slash + 1);
        if (step == "..")
            return std::nullopt;
        if (!step.empty() && step != ".")
            steps.push_back(step);
    }
    return steps;
}

// Whether a link at `steps` with target `target` stays inside the top folder at every step of
// the target, read as written.
bool linkStaysInside(std::vector<std::string_view> steps, std::string_view target)
{
    if (target.empty() || target.starts_with('/'))
        return false;
    steps.pop_back(); // the target is read from the link's own folder
    while (!target.empty()) {
        const auto slash = target.find('/');
        const auto step = target.substr(0, slash);
        target = slash == std::string_view::npos ? std::string_view {} : target.substr(slash + 1);
        if (step == "..") {
            steps.pop_back();
            if (steps.empty())
                return false;
        } else if (!step.empty() && step != ".") {
            steps.push_back(step);
        }
    }
    return true;
}

// Refuses `entry` unless it may be unpacked, and returns its steps.
std::vector<std::string> checkedSteps(archive_entry* entry, const std::string& topFolder)
{
    const char* name = archive_entry_pathname(entry);
    const std::string shown = name ? name : "";
    const auto steps = stepsOf(shown);
    if (!steps)
        refuse("\"" + shown + "\" is an absolute path or climbs out with \"..\"");
    if (steps->empty() || (*steps)[0] != topFolder)
        refuse("\"" + shown + "\" lies outside the \"" + topFolder + "/\" folder");
    if (steps->size() == 1 && archive_entry_filetype(entry) != AE_IFDIR)
        refuse("\"" + shown + "\" is not a folder");
    if (archive_entry_hardlink(entry))
        refuse("\"" + shown + "\" is a hard link");
    switch (archive_entry_filetype(entry)) {
    case AE_IFREG:
    case AE_IFDIR:
        break;
    case AE_IFLNK: {
        const char* target = archive_entry_symlink(entry);
        if (!target || !linkStaysInside(*steps, target))
            refuse("the link \"" + shown + "\" leads out of the \"" + topFolder + "/\" folder");
        break;
    }
    default:
        refuse("\"" + shown + "\" is a device, FIFO or socket");
    }
    if (archive_entry_perm(entry) & (S_ISUID | S_ISGID))
        refuse("\"" + shown + "\" is set-user-ID or set-group-ID");
    return { steps->begin(), steps->end() };
}

// After unpacking: every link, followed as the system follows it (through other links), ends
// inside the top folder.
void checkUnpackedLinks(const std::filesystem::path& top)
{
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator walk(top, error), end; !error && walk != end;
         walk.increment(error)) {
        if (walk->is_symlink(error) && !isPathInside(walk->path(), top)
            && std::filesystem::weakly_canonical(walk->path(), error) != top)
            refuse("the link \"" + std::filesystem::relative(walk->path(), top.parent_path()).string()
                + "\" leads out of its folder");
    }
    if (error)
        throw UpdateError(UpdateError::Code::fileSystem, "The unpacked update cannot be read: " + error.message());
}

} // namespace

std::filesystem::path UpdateArchive::unpack(
    const std::filesystem::path& archivePath, const std::filesystem::path& destination, const std::string& topFolder)
{
    std::error_code error;
    // No link on the way to the destination: the writer refuses to write through any.
    const auto root = std::filesystem::canonical(destination, error);
    if (error)
        throw UpdateError(UpdateError::Code::fileSystem, "The folder to unpack the update into is missing: " + destination.string());

    const std::unique_ptr<archive, ReaderFree> reader(archive_read_new());
    const std::unique_ptr<archive, WriterFree> writer(archive_write_disk_new());
    if (!reader || !writer)
        throw UpdateError(UpdateError::Code::fileSystem, "The update archive cannot be read: out of memory");
    archive_read_support_format_tar(reader.get());
    archive_read_support_filter_xz(reader.get());
    archive_read_support_filter_zstd(reader.get());
    archive_write_disk_set_options(writer.get(),
        ARCHIVE_EXTRACT_PERM | ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_SYMLINKS
            | ARCHIVE_EXTRACT_SECURE_NODOTDOT);
    if (archive_read_open_filename(reader.get(), archivePath.c_str(), readBlockSize) != ARCHIVE_OK)
        refuse(libraryError(reader.get()));

    bool sawTop = false;
    for (;;) {
        archive_entry* entry = nullptr;
        const int status = archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF)
            break;
        if (status != ARCHIVE_OK)
            refuse(libraryError(reader.get()));
        const auto filter = archive_filter_code(reader.get(), 0);
        if (filter != ARCHIVE_FILTER_XZ && filter != ARCHIVE_FILTER_ZSTD)
            refuse("it is not compressed with xz or zstd");

        const auto steps = checkedSteps(entry, topFolder);
        sawTop = true;
        auto target = root;
        for (const auto& step : steps)
            target /= step;
        archive_entry_set_pathname(entry, target.c_str());
        archive_entry_set_perm(entry, archive_entry_perm(entry) & keptModeBits);
        // The writer refuses, among others, a path that leads through a link.
        if (archive_write_header(writer.get(), entry) != ARCHIVE_OK)
            refuse(libraryError(writer.get()));
        if (archive_entry_size(entry) > 0) {
            const void* block = nullptr;
            size_t size = 0;
            la_int64_t offset = 0;
            int read = ARCHIVE_OK;
            while ((read = archive_read_data_block(reader.get(), &block, &size, &offset)) == ARCHIVE_OK) {
                if (archive_write_data_block(writer.get(), block, size, offset) != ARCHIVE_OK)
                    throw UpdateError(UpdateError::Code::fileSystem,
                        "The update cannot be written: " + libraryError(writer.get()));
            }
            if (read != ARCHIVE_EOF)
                refuse(libraryError(reader.get()));
        }
        if (archive_write_finish_entry(writer.get()) != ARCHIVE_OK)
            throw UpdateError(UpdateError::Code::fileSystem, "The update cannot be written: " + libraryError(writer.get()));
    }
    // Sets the folders' own modes and times, which wait until their contents are in.
    if (archive_write_close(writer.get()) != ARCHIVE_OK)
        throw UpdateError(UpdateError::Code::fileSystem, "The update cannot be written: " + libraryError(writer.get()));
    if (!sawTop)
        refuse("it holds no \"" + topFolder + "/\" folder");
    const auto top = root / topFolder;
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(top)))
        refuse("\"" + topFolder + "\" is not a folder");
    checkUnpackedLinks(top);
    return top;
}

} // namespace quorvel

#include "Platform/Settings/SettingsDomain.hpp"

#include "Foundation/Json.hpp"
#include "Foundation/Log.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Platform/DataAtRest.hpp"
#include "Platform/FileDescriptor.hpp"
#include "Platform/Settings/SettingsError.hpp"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <variant>

namespace quorvel {
namespace fs = std::filesystem;
namespace {

constexpr std::size_t maximumNameLength = 200;

Log settingsLog() { return Log("settings"); }

// Which file a path named when it was read: a replaced file has a new inode, an edited one a new
// size or time.
struct FileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modified = 0; // nanoseconds
    std::int64_t changed = 0;  // nanoseconds

    bool operator==(const FileIdentity&) const = default;
};

std::int64_t nanoseconds(const timespec& time) { return std::int64_t(time.tv_sec) * 1'000'000'000 + time.tv_nsec; }

FileIdentity identityOf(const struct stat& status)
{
    return { true, status.st_dev, status.st_ino, status.st_size, nanoseconds(status.st_mtim),
        nanoseconds(status.st_ctim) };
}

FileIdentity identityAt(const fs::path& file)
{
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0)
        return {};
    return identityOf(status);
}

std::string errnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

struct FileContents {
    FileIdentity identity; // exists is false when there is no file
    std::string text;
    bool tooLarge = false; // larger than SettingsDomain::maximumFileSize: nothing of it was read
};

// Why a file larger than the limit is not read.
std::string tooLargeReason()
{
    return "it is larger than " + std::to_string(SettingsDomain::maximumFileSize >> 20) + " MB";
}

// The whole file, as it stood when it was opened, unless it is larger than the limit. Throws
// std::system_error unless it is missing.
FileContents readWholeFile(const fs::path& file)
{
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) {
        if (errno == ENOENT)
            return {};
        throw std::system_error(errno, std::generic_category(), "cannot open " + file.string());
    }
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0)
        throw std::system_error(errno, std::generic_category(), "cannot examine " + file.string());
    FileContents contents{identityOf(status), {}};
    const auto tooLarge = [&contents] {
        contents.text.clear();
        contents.text.shrink_to_fit();
        contents.tooLarge = true;
        return contents;
    };
    if (static_cast<std::uintmax_t>(status.st_size) > SettingsDomain::maximumFileSize)
        return tooLarge();
    contents.text.reserve(static_cast<std::size_t>(status.st_size));
    char buffer[16384];
    for (;;) {
        const ssize_t length = ::read(fd.get(), buffer, sizeof buffer);
        if (length < 0) {
            if (errno == EINTR)
                continue;
            throw std::system_error(errno, std::generic_category(), "cannot read " + file.string());
        }
        if (length == 0)
            return contents;
        contents.text.append(buffer, static_cast<std::size_t>(length));
        if (contents.text.size() > SettingsDomain::maximumFileSize) // it grew while it was read
            return tooLarge();
    }
}

SettingsValue::Dictionary decodeValues(const Json& object, const fs::path& file)
{
    SettingsValue::Dictionary values;
    for (const auto& [key, member] : object.items()) {
        if (auto value = SettingsValue::fromJson(member))
            values.emplace(key, *std::move(value));
        else
            settingsLog().error("ignoring the unreadable value of \"" + key + "\" in " + file.string());
    }
    return values;
}

// The settings object a file's text holds, or why it holds none.
std::variant<Json, std::string> parseSettingsObject(const std::string& text)
{
    try {
        Json object = parseJson(text);
        if (object.is_object())
            return object;
        return std::string("it does not hold an object");
    } catch (const JsonError& error) {
        return std::string(error.what());
    } catch (const Json::exception& error) { // a number beyond the range of a double
        return std::string(error.what());
    }
}

// Moves `file` to `target` unless something is there already; false (errno EEXIST) when it is.
bool moveWithoutReplacing(const fs::path& file, const fs::path& target)
{
    if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL)
        return false;
    // A file system without RENAME_NOREPLACE: a second name, then drop the first.
    if (::link(file.c_str(), target.c_str()) != 0)
        return false;
    return ::unlink(file.c_str()) == 0;
}

} // namespace

// The file as this process last read or wrote it.
struct SettingsDomain::Snapshot {
    FileIdentity identity;
    std::string text;
    std::shared_ptr<const SettingsValue::Dictionary> values = std::make_shared<const SettingsValue::Dictionary>();
    std::optional<std::string> unreadable; // why the file could not be read

    bool sameValues(const Snapshot& other) const { return values == other.values || *values == *other.values; }
};

// The file as read under the lock, for a write.
struct SettingsDomain::Document {
    FileIdentity identity;
    std::string text;
    Json object = Json::object();
    std::optional<std::string> corruption; // why the file could not be taken as a settings object
    bool tooLarge = false; // the corruption is its size
};

bool SettingsDomain::isValidName(std::string_view name)
{
    if (name.empty() || name.size() > maximumNameLength || name.front() == '.')
        return false;
    for (const char c : name)
        if (c == '/' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
    return true;
}

SettingsDomain::SettingsDomain(std::string name, const fs::path& folder, std::shared_ptr<NotificationCenter> center)
    : name_(std::move(name)), folder_(folder), file_(folder / (name_ + ".json")),
      lockFile_(folder / (name_ + ".json.lock")), center_(std::move(center))
{
    if (!isValidName(name_))
        throw SettingsError(SettingsError::Code::invalidDomainName, "\"" + name_ + "\" cannot name a settings domain");
    snapshot_ = load(nullptr);
}

SettingsDomain::~SettingsDomain() = default;

std::shared_ptr<const SettingsDomain::Snapshot> SettingsDomain::load(const Snapshot* previous) const
{
    auto snapshot = std::make_shared<Snapshot>();
    FileContents contents;
    try {
        contents = readWholeFile(file_);
    } catch (const std::system_error& error) {
        settingsLog().error(std::string(error.what()) + "; its settings read as empty");
        snapshot->identity = identityAt(file_);
        snapshot->unreadable = error.code().message();
        return snapshot;
    }
    if (!contents.identity.exists)
        return snapshot;
    snapshot->identity = contents.identity;
    if (contents.tooLarge) {
        snapshot->unreadable = tooLargeReason();
        settingsLog().error("settings file " + file_.string() + " cannot be read (" + *snapshot->unreadable
                            + "); its settings read as empty");
        return snapshot;
    }
    snapshot->text = std::move(contents.text);
    // The same bytes again (this process's own write, or an equal one): nothing to parse.
    if (previous && previous->identity.exists && previous->text == snapshot->text) {
        snapshot->values = previous->values;
        snapshot->unreadable = previous->unreadable;
        return snapshot;
    }
    auto parsed = parseSettingsObject(snapshot->text);
    if (const auto* object = std::get_if<Json>(&parsed)) {
        snapshot->values = std::make_shared<const SettingsValue::Dictionary>(decodeValues(*object, file_));
    } else {
        snapshot->unreadable = std::get<std::string>(std::move(parsed));
        settingsLog().error("settings file " + file_.string() + " cannot be read (" + *snapshot->unreadable
                            + "); its settings read as empty");
    }
    return snapshot;
}

std::shared_ptr<const SettingsDomain::Snapshot> SettingsDomain::currentSnapshot() const
{
    std::lock_guard lock(stateMutex_);
    if (identityAt(file_) != snapshot_->identity) {
        auto fresh = load(snapshot_.get());
        if (!fresh->sameValues(*snapshot_))
            unannounced_ = true; // the folder watcher announces it; a read never posts
        snapshot_ = std::move(fresh);
    }
    return snapshot_;
}

std::optional<SettingsValue> SettingsDomain::value(std::string_view key) const
{
    const auto snapshot = currentSnapshot();
    const auto it = snapshot->values->find(key);
    if (it == snapshot->values->end())
        return std::nullopt;
    return it->second;
}

std::shared_ptr<const SettingsValue::Dictionary> SettingsDomain::values() const
{
    return currentSnapshot()->values;
}

void SettingsDomain::set(std::string_view key, const SettingsValue& value) { change(key, &value); }

void SettingsDomain::remove(std::string_view key) { change(key, nullptr); }

bool SettingsDomain::synchronize()
{
    bool changed = false;
    {
        std::lock_guard writing(writeMutex_);
        std::shared_ptr<const Snapshot> previous;
        {
            std::lock_guard lock(stateMutex_);
            previous = snapshot_;
        }
        auto fresh = load(previous.get());
        std::lock_guard lock(stateMutex_);
        changed = unannounced_ || !fresh->sameValues(*snapshot_);
        unannounced_ = false;
        snapshot_ = std::move(fresh);
    }
    if (changed)
        postOtherProcessChange();
    return changed;
}

SettingsDomain::Document SettingsDomain::readLocked() const
{
    FileContents contents;
    try {
        contents = readWholeFile(file_);
    } catch (const std::system_error& error) {
        throw SettingsError(SettingsError::Code::writeFailed, std::string(error.what()) + ", so it is not changed");
    }
    Document document{contents.identity, std::move(contents.text)};
    if (!document.identity.exists)
        return document;
    if (contents.tooLarge) {
        document.corruption = tooLargeReason();
        document.tooLarge = true;
        return document;
    }
    auto parsed = parseSettingsObject(document.text);
    if (auto* object = std::get_if<Json>(&parsed))
        document.object = std::move(*object);
    else
        document.corruption = std::get<std::string>(std::move(parsed));
    return document;
}

std::optional<std::string> SettingsDomain::unreadableReason() const
{
    return currentSnapshot()->unreadable;
}

std::optional<SettingsDomain::KeptAside> SettingsDomain::keepUnreadableFileAside()
{
    std::lock_guard writing(writeMutex_);
    const FileDescriptor lockFile = lockAcrossProcesses();
    if (const Document document = readLocked(); document.corruption) {
        keepCorruptFileAside(*document.corruption, document.tooLarge);
        auto fresh = load(nullptr); // no file: the values stay empty
        std::lock_guard lock(stateMutex_);
        snapshot_ = std::move(fresh);
    }
    return keptAside_;
}

FileDescriptor SettingsDomain::lockAcrossProcesses()
{
    if (!folderReady_) {
        try {
            ensurePrivateFolder(folder_);
        } catch (const fs::filesystem_error& error) {
            throw SettingsError(SettingsError::Code::writeFailed, error.what());
        }
        folderReady_ = true;
    }
    FileDescriptor lockFile(::open(lockFile_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!lockFile)
        throw SettingsError(SettingsError::Code::writeFailed, "cannot open " + lockFile_.string() + ": " + errnoText(errno));
    while (::flock(lockFile.get(), LOCK_EX) != 0)
        if (errno != EINTR)
            throw SettingsError(
                SettingsError::Code::writeFailed, "cannot lock " + lockFile_.string() + ": " + errnoText(errno));
    return lockFile;
}

void SettingsDomain::keepCorruptFileAside(const std::string& reason, bool tooLarge)
{
    constexpr int maximumCopies = 100;
    for (int copy = 1; copy <= maximumCopies; ++copy) {
        fs::path aside = file_;
        aside += copy == 1 ? std::string(".corrupt") : ".corrupt-" + std::to_string(copy);
        if (moveWithoutReplacing(file_, aside)) {
            settingsLog().error("settings file " + file_.string() + " could not be read (" + reason + "); kept it as "
                                + aside.string() + " and started a new one");
            keptAside_ = KeptAside { reason, aside, tooLarge };
            return;
        }
        if (errno != EEXIST)
            throw SettingsError(SettingsError::Code::writeFailed,
                "cannot keep the unreadable settings file " + file_.string() + " aside: " + errnoText(errno));
    }
    throw SettingsError(SettingsError::Code::writeFailed, "cannot keep the unreadable settings file " + file_.string()
                                                              + " aside: " + std::to_string(maximumCopies)
                                                              + " earlier copies are in the way");
}

void SettingsDomain::change(std::string_view key, const SettingsValue* value)
{
    Json encoded;
    if (value) {
        encoded = value->toJson();
        try {
            Json member = Json::object();
            member[std::string(key)] = encoded;
            (void)member.dump(); // refuses text that is not UTF-8, in the key or the value
        } catch (const Json::exception& error) {
            throw SettingsError(SettingsError::Code::invalidValue,
                std::string("a settings file cannot hold this setting: ") + error.what());
        }
    }
    bool announce = false;
    {
        std::lock_guard writing(writeMutex_);
        const FileDescriptor lockFile = lockAcrossProcesses();
        Document document = readLocked();
        bool write = false;
        if (document.corruption) {
            keepCorruptFileAside(*document.corruption, document.tooLarge);
            write = true;
        }
        const std::string member(key);
        if (value) {
            const auto it = document.object.find(member);
            // Compared as text: 3 and 3.0 are equal numbers but different settings.
            write = write || !document.identity.exists || it == document.object.end() || it->dump() != encoded.dump();
            document.object[member] = std::move(encoded);
            announce = true;
        } else {
            announce = document.object.erase(member) > 0;
            write = write || announce;
        }
        auto snapshot = std::make_shared<Snapshot>();
        snapshot->identity = document.identity;
        snapshot->text = std::move(document.text);
        if (write) {
            snapshot->text = document.object.dump(2) + "\n";
            try {
                writePrivateFileAtomically(file_, snapshot->text);
            } catch (const fs::filesystem_error& error) {
                throw SettingsError(SettingsError::Code::writeFailed, error.what());
            }
            snapshot->identity = identityAt(file_); // still ours: the lock is held
        }
        snapshot->values = std::make_shared<const SettingsValue::Dictionary>(decodeValues(document.object, file_));
        std::lock_guard lock(stateMutex_);
        if (announce)
            unannounced_ = false; // this notification covers what the re-read brought in
        else if (!snapshot->sameValues(*snapshot_))
            unannounced_ = true;
        snapshot_ = std::move(snapshot);
    } // the flock ends as the lock file closes
    if (announce)
        postWrite();
}

void SettingsDomain::postWrite() const { center_->post(didChangeNotification, name_); }

void SettingsDomain::postOtherProcessChange() const
{
    center_->post(didChangeNotification, std::string(otherProcessObject));
}

} // namespace quorvel

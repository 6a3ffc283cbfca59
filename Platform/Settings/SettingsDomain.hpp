#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/FileDescriptor.hpp"
#include "Platform/Settings/SettingsValue.hpp"

namespace quorvel {

class NotificationCenter;

// One settings domain: the JSON file "<name>.json" in a settings folder, shared by every process
// of the user. Obtained from SettingsFolder, which hands out one object per name and tells it when
// another process replaced the file. Safe to use from several threads.
//
// Reads serve a cached copy after checking (one stat) that the file is still the one read, so
// they see another process's write at once. A write takes an exclusive flock on
// "<name>.json.lock", re-reads the file, changes the one key, and replaces the file through a
// fsynced 0600 temporary file, so two processes never lose each other's writes and a reader never
// sees a partial file.
//
// A file that does not parse, or is larger than maximumFileSize (then not read at all, so that a
// padded file cannot fill the memory), reads as empty, and is logged. The next write keeps it aside
// as "<name>.json.corrupt" (or "<name>.json.corrupt-2" and so on, never over an earlier one) before
// it writes a fresh file. Members whose values cannot be read (null, a malformed "$date" or
// "$data") are skipped when reading and left as they are when writing.
class SettingsDomain {
public:
    // Posted on the notification center after every write through this process, with the
    // domain name as object, and whenever another process's write changed the values, with
    // otherProcessObject as object: readers refresh on either, while only this process's own
    // changes are worth announcing to the other programs.
    static constexpr char didChangeNotification[] = "NSUserDefaultsDidChangeNotification";
    static constexpr char otherProcessObject[] = "SettingsDomain.otherProcess";
    // Far beyond any settings file the programs write (tens of KB), and well below what would
    // weigh on a program's memory.
    static constexpr std::uintmax_t maximumFileSize = 4 << 20;

    // A name that can name a settings file: not empty, at most 200 bytes, not starting with ".",
    // without "/" and control characters.
    static bool isValidName(std::string_view name);

    SettingsDomain(const SettingsDomain&) = delete;
    SettingsDomain& operator=(const SettingsDomain&) = delete;
    ~SettingsDomain();

    const std::string& name() const { return name_; }
    const std::filesystem::path& file() const { return file_; }

    std::optional<SettingsValue> value(std::string_view key) const;
    std::shared_ptr<const SettingsValue::Dictionary> values() const;

    // Stores the value under the key and posts the change notification (also when the value was
    // already stored; the file is then left alone). Throws SettingsError when the value cannot be
    // stored or the file cannot be written.
    void set(std::string_view key, const SettingsValue& value);
    // Removes the key; posts the change notification when it was stored. Throws SettingsError
    // when the file cannot be written.
    void remove(std::string_view key);

    // Reads the file again and posts the change notification when the values differ from the
    // last ones this process announced. Returns whether it posted.
    bool synchronize();

    // Why the file could not be read when it was last read (it does not parse, is too large, or
    // cannot be opened); none when it was read or is missing. Its values then read as empty.
    std::optional<std::string> unreadableReason() const;

    // An unreadable file this process has kept aside: why it could not be read, and its copy.
    struct KeptAside {
        std::string reason;
        std::filesystem::path copy;
        bool tooLarge = false; // larger than maximumFileSize, and so not read at all
        bool operator==(const KeptAside&) const = default;
    };
    // Keeps a file that does not parse aside now, as the next write would, so that the program
    // can tell the user where it went; the values stay empty and nothing is announced. Answers
    // with the file this process kept aside, by this call or by an earlier write; none when the
    // file parses or is missing. Throws SettingsError when the file cannot be read or moved.
    std::optional<KeptAside> keepUnreadableFileAside();

private:
    friend class SettingsFolder;
    struct Snapshot;
    struct Document;

    SettingsDomain(std::string name, const std::filesystem::path& folder, std::shared_ptr<NotificationCenter> center);

    std::shared_ptr<const Snapshot> currentSnapshot() const;
    std::shared_ptr<const Snapshot> load(const Snapshot* previous) const;
    void change(std::string_view key, const SettingsValue* value);
    Document readLocked() const;
    // The exclusive flock on the lock file that every process's writes take (the folder is made
    // first when needed), held while the returned descriptor is open. Call with writeMutex_ held.
    FileDescriptor lockAcrossProcesses();
    // Moves the unreadable file aside and records it in keptAside_. Call with both locks held.
    void keepCorruptFileAside(const std::string& reason, bool tooLarge);
    // Announces this process's own write.
    void postWrite() const;
    // Announces values that another process wrote.
    void postOtherProcessChange() const;

    const std::string name_;
    const std::filesystem::path folder_;
    const std::filesystem::path file_;
    const std::filesystem::path lockFile_;
    const std::shared_ptr<NotificationCenter> center_;

    std::mutex writeMutex_; // serialises this process's writes and synchronisations; taken first
    bool folderReady_ = false; // guarded by writeMutex_
    std::optional<KeptAside> keptAside_; // the last file kept aside; guarded by writeMutex_
    mutable std::mutex stateMutex_;
    mutable std::shared_ptr<const Snapshot> snapshot_; // guarded by stateMutex_
    // A read found values that no notification has announced yet; guarded by stateMutex_.
    mutable bool unannounced_ = false;
};

} // namespace quorvel

#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quorvel {

// A login item: an XDG autostart entry (a desktop entry in $XDG_CONFIG_HOME/autostart) through
// which the session starts a program when the user logs in.
//
//     AutostartEntry entry(AutostartEntry::fileFor("co.brenlow.quorvel.helper"), helperProgram, "Quorvel Helper");
//     if (entry.status() == AutostartEntry::Status::notRegistered)
//         entry.enable();
class AutostartEntry {
public:
    enum class Status {
        enabled, // the entry exists, is not hidden, and its Exec runs exactly this program
        notRegistered, // no entry, a hidden one, or one that runs something else
        notFound, // the program does not exist, so there is nothing to register
    };

    // $XDG_CONFIG_HOME/autostart/<appID>.desktop.
    static std::filesystem::path fileFor(std::string_view appID);

    // `program` is the absolute path of the program the entry starts, without arguments; `name`
    // the entry's Name.
    AutostartEntry(std::filesystem::path file, std::filesystem::path program, std::string name);

    const std::filesystem::path& file() const { return file_; }

    Status status() const;
    // Writes the entry (replacing whatever entry the file held) atomically, mode 0644, creating the
    // autostart folder. Throws std::filesystem::filesystem_error; ENOENT when the program does not exist.
    void enable() const;
    // Removes the entry when it runs this program; an entry of another program stays. Throws
    // std::filesystem::filesystem_error when the file cannot be removed.
    void disable() const;

    // The file's text.
    std::string contents() const;

private:
    bool namesProgram() const;

    std::filesystem::path file_;
    std::filesystem::path program_;
    std::string name_;
};

} // namespace quorvel

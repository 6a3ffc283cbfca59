#pragma once

#include <exception>
#include <string>

namespace quorvel {

// Why the store file could not be opened: the kind the user is told in their own words, and the
// libraries' description of it, for the log.
struct StoreFailure {
    enum class Kind {
        notAStore, // not an SQLite file, damaged, or a folder in its place
        noPermission, // the file or its folder may not be read or written
        missing, // a folder on its way is not there
        busy, // another program held it locked
        diskFull, // no room for what opening writes
        other,
    };

    Kind kind = Kind::other;
    std::string description;

    // What an exception thrown while opening the store means: SQLite's result codes and the
    // system's error numbers of the file operations around them.
    static StoreFailure of(const std::exception& error);

    friend bool operator==(const StoreFailure&, const StoreFailure&) = default;
};

} // namespace quorvel

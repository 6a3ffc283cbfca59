#pragma once

#include <filesystem>
#include <string>

#include "tests/support/Subprocess.hpp"

namespace quorvel::test {

// Another program on a store file, as the helper is while it writes: sqlite3 in a process of its
// own, holding the file's write lock from hold() until release(), so that the store's writers wait
// and, past their busy timeout, fail. Reads go on meanwhile. Ends the program when it goes.
class StoreLock {
public:
    explicit StoreLock(const std::filesystem::path& storeFile);
    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    // How the lock is taken: "BEGIN IMMEDIATE" or "BEGIN EXCLUSIVE" (the same in WAL mode).
    enum class Begin { immediate, exclusive };

    // Returns once the lock is held.
    void hold(Begin begin = Begin::immediate);
    // Runs a statement in the transaction that holds the lock, as the other program's write.
    void run(const std::string& sql);
    void release();

private:
    Subprocess sqlite_;
    bool held_ = false;
};

} // namespace quorvel::test

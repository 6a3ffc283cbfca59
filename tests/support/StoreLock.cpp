#include "tests/support/StoreLock.hpp"

#include <gtest/gtest.h>

namespace quorvel::test {

StoreLock::StoreLock(const std::filesystem::path& storeFile)
    : sqlite_({ { "/usr/bin/sqlite3", storeFile.string() }, {}, true, true })
{
    sqlite_.writeLine(".bail on"); // a lock not taken ends it, instead of answering as if held
    sqlite_.writeLine(".timeout 5000"); // waits for a writer that holds the lock now
}

StoreLock::~StoreLock()
{
    if (held_)
        release();
    sqlite_.writeLine(".quit");
    EXPECT_EQ(sqlite_.wait(), 0);
}

void StoreLock::hold(Begin begin)
{
    sqlite_.writeLine(std::string(begin == Begin::exclusive ? "BEGIN EXCLUSIVE" : "BEGIN IMMEDIATE") + "; SELECT 'locked';");
    ASSERT_EQ(sqlite_.readLine(), "locked");
    held_ = true;
}

void StoreLock::run(const std::string& sql)
{
    sqlite_.writeLine(sql + "; SELECT 'ran';");
    ASSERT_EQ(sqlite_.readLine(), "ran");
}

void StoreLock::release()
{
    sqlite_.writeLine("COMMIT; SELECT 'released';");
    ASSERT_EQ(sqlite_.readLine(), "released");
    held_ = false;
}

} // namespace quorvel::test

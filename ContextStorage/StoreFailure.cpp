#include "ContextStorage/StoreFailure.hpp"

#include <cerrno>
#include <optional>
#include <system_error>

#include <sqlite3.h>

#include "ContextCore/Database/SQLiteConnection.hpp"

namespace quorvel {

namespace {

using Kind = StoreFailure::Kind;

// The kind a system error number stands for; none when it tells nothing the user could act on.
std::optional<Kind> kindOfSystemError(int number)
{
    switch (number) {
    case EACCES:
    case EPERM:
    case EROFS:
        return Kind::noPermission;
    case ENOENT:
    case ENOTDIR:
        return Kind::missing;
    case ENOSPC:
    case EDQUOT:
        return Kind::diskFull;
    case EISDIR:
        return Kind::notAStore;
    default:
        return std::nullopt;
    }
}

Kind kindOfSQLite(const SQLiteConnection::Failure& failure)
{
    switch (failure.code() & 0xFF) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return Kind::notAStore;
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_AUTH:
        return Kind::noPermission;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Kind::busy;
    case SQLITE_FULL:
        return Kind::diskFull;
    default:
        // A file that would not open or an input/output error: the system said why.
        return kindOfSystemError(failure.systemError()).value_or(Kind::other);
    }
}

} // namespace

StoreFailure StoreFailure::of(const std::exception& error)
{
    if (const auto* failure = dynamic_cast<const SQLiteConnection::Failure*>(&error))
        return { kindOfSQLite(*failure), failure->what() };
    // On this system the system category's values are error numbers too.
    if (const auto* system = dynamic_cast<const std::system_error*>(&error); system
        && (system->code().category() == std::generic_category() || system->code().category() == std::system_category()))
        return { kindOfSystemError(system->code().value()).value_or(Kind::other), system->what() };
    return { Kind::other, error.what() };
}

} // namespace quorvel

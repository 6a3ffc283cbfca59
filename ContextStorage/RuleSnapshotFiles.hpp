#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ContextCore/Rules/RuleSnapshot.hpp"

// The rule-snapshot folder: one file per distinct set of effective rules, named by time and
// identifier, written once and never rewritten; and the restore request that names a recorded
// set to bring back. The folder is private (0700) and its files 0600. A snapshot is only ever
// opened under a name taken from the folder's own listing.
namespace quorvel::RuleSnapshotFiles {

// The history: the folder's entries whose names are snapshot file names, sorted ascending (so
// oldest first). An unreadable folder gives an empty history.
std::vector<std::string> names(const std::filesystem::path& folder);

// Records the snapshot unless the newest recorded one has its identifier. Into an empty
// history the seed (called at most once) goes first, one second earlier; a snapshot whose time
// is not after the newest file's moves to one second after it. Returns the names written, in
// order; writes nothing, and creates no folder, when there is nothing to add. Throws
// std::filesystem::filesystem_error or JsonError; files written before a failure stay.
std::vector<std::string> record(
    RuleSnapshot snapshot, const std::function<RuleSnapshot()>& seed, const std::filesystem::path& folder);

// The newest recorded snapshot with exactly this identifier; none when there is no such file or
// the newest such file does not read.
std::optional<RuleSnapshot> snapshot(std::string_view id, const std::filesystem::path& folder);

// The identifier in the folder's restore request file, without surrounding white space; none
// when there is no readable request.
std::optional<std::string> restoreRequest(const std::filesystem::path& folder);

// Deletes the restore request file. Throws std::filesystem::filesystem_error.
void clearRestoreRequest(const std::filesystem::path& folder);

} // namespace quorvel::RuleSnapshotFiles

#include "ContextStorage/RuleSnapshotFiles.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "Foundation/Text.hpp"
#include "Platform/DataAtRest.hpp"

namespace quorvel::RuleSnapshotFiles {

namespace fs = std::filesystem;

namespace {

// The whole file, when it is a regular file (not a link) that can be read.
std::optional<std::string> contents(const fs::path& file)
{
    std::error_code error;
    if (!fs::is_regular_file(fs::symlink_status(file, error)))
        return std::nullopt;
    std::ifstream stream(file, std::ios::binary);
    if (!stream)
        return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    if (stream.bad())
        return std::nullopt;
    return text;
}

} // namespace

std::vector<std::string> names(const fs::path& folder)
{
    std::vector<std::string> result;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        std::string name = entry->path().filename().string();
        if (RuleSnapshot::identifierFromFileName(name))
            result.push_back(std::move(name));
    }
    std::ranges::sort(result);
    return result;
}

std::vector<std::string> record(
    RuleSnapshot snapshot, const std::function<RuleSnapshot()>& seed, const fs::path& folder)
{
    const std::vector<std::string> history = names(folder);
    std::vector<RuleSnapshot> pending;
    if (history.empty()) {
        RuleSnapshot first = seed();
        first.savedAt = snapshot.savedAt.adding(-1);
        pending.push_back(std::move(first));
    }
    const std::optional<std::string> lastID
        = pending.empty() ? RuleSnapshot::identifierFromFileName(history.back()) : pending.front().id;
    if (snapshot.id != lastID) {
        if (!history.empty()) {
            const auto newest = RuleSnapshot::timeFromFileName(history.back());
            if (newest && !(*newest < snapshot.savedAt))
                snapshot.savedAt = newest->adding(1);
        }
        pending.push_back(std::move(snapshot));
    }
    if (pending.empty())
        return {};

    ensurePrivateFolder(folder);
    std::vector<std::string> written;
    for (const RuleSnapshot& item : pending) {
        const std::string name = item.fileName();
        writePrivateFileAtomically(folder / name, item.encoded());
        written.push_back(name);
    }
    return written;
}

std::optional<RuleSnapshot> snapshot(std::string_view id, const fs::path& folder)
{
    // Newest first, through reverse iterators: clang 14 cannot compile GCC 12's std::views::reverse.
    const std::vector<std::string> history = names(folder);
    for (auto name = history.rbegin(); name != history.rend(); ++name) {
        if (RuleSnapshot::identifierFromFileName(*name) != id)
            continue;
        const auto data = contents(folder / *name);
        return data ? RuleSnapshot::decode(*data) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::string> restoreRequest(const fs::path& folder)
{
    const auto data = contents(folder / RuleSnapshot::restoreRequestFile);
    if (!data)
        return std::nullopt;
    return trimmingWhitespaceAndNewlines(*data);
}

void clearRestoreRequest(const fs::path& folder)
{
    std::error_code error;
    fs::remove(folder / RuleSnapshot::restoreRequestFile, error);
    if (error)
        throw fs::filesystem_error(
            "cannot delete the restore request", folder / RuleSnapshot::restoreRequestFile, error);
}

} // namespace quorvel::RuleSnapshotFiles

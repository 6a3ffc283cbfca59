#include "Platform/ErrorReports/ErrorReportQueue.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "Platform/DataAtRest.hpp"

namespace quorvel {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view fileExtension = ".envelope";

// File names sort by age: microseconds since 1970 and a counter of this process, both padded.
std::string newFileName(std::string_view eventID)
{
    static std::atomic<unsigned> counter = 0;
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    char prefix[48];
    std::snprintf(prefix, sizeof prefix, "%017lld-%06u-", static_cast<long long>(micros.count()),
        counter.fetch_add(1) % 1000000);
    return prefix + std::string(eventID) + std::string(fileExtension);
}

} // namespace

ErrorReportQueue::ErrorReportQueue(fs::path folder)
    : folder_(std::move(folder))
{
    ensurePrivateFolder(folder_);
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder_, error)) {
        // Temporary files of an interrupted write begin with a dot.
        if (entry.path().filename().string().starts_with('.'))
            fs::remove(entry.path(), error);
    }
}

void ErrorReportQueue::add(std::string_view envelope, std::string_view eventID)
{
    std::lock_guard lock(mutex_);
    writePrivateFileAtomically(folder_ / newFileName(eventID), envelope);
    auto queued = filesLocked();
    if (queued.size() <= capacity)
        return;
    std::error_code error;
    for (auto file = queued.begin(); file != queued.end() - capacity; ++file)
        fs::remove(*file, error);
}

std::vector<fs::path> ErrorReportQueue::files() const
{
    std::lock_guard lock(mutex_);
    return filesLocked();
}

std::vector<fs::path> ErrorReportQueue::filesLocked() const
{
    std::vector<fs::path> result;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder_, error)) {
        const auto name = entry.path().filename().string();
        if (!name.starts_with('.') && name.ends_with(fileExtension) && entry.is_regular_file(error))
            result.push_back(entry.path());
    }
    std::ranges::sort(result);
    return result;
}

std::optional<std::string> ErrorReportQueue::read(const fs::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    if (!stream)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(stream), {});
}

void ErrorReportQueue::remove(const fs::path& file)
{
    std::error_code error;
    fs::remove(file, error);
}

} // namespace quorvel

#include "ContextStorage/QuickJudgmentLog.hpp"

#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "Foundation/Json.hpp"
#include "Foundation/Log.hpp"
#include "Platform/DataAtRest.hpp"
#include "Platform/FileDescriptor.hpp"

namespace quorvel {

namespace fs = std::filesystem;

QuickJudgmentLog::QuickJudgmentLog(std::string bundleIdentifier, fs::path supportDirectory)
    : supportDirectory_(std::move(supportDirectory))
    , folder_(supportDirectory_ / QuickJudgmentRecord::directory)
    , enabled_(QuickJudgmentRecord::isLoggedBy(bundleIdentifier))
{
}

void QuickJudgmentLog::write(const QuickJudgmentRecord& record, Date now, const AppCalendar& calendar) const
{
    if (!enabled_)
        return;
    try {
        append(record, now, calendar);
    } catch (const std::exception& error) {
        Log("quick").error(std::string("판정 재료 저장 실패: ") + error.what());
    }
}

void QuickJudgmentLog::append(const QuickJudgmentRecord& record, Date now, const AppCalendar& calendar) const
{
    const fs::path file = folder_ / QuickJudgmentRecord::fileName(now, calendar);
    std::error_code error;
    if (!fs::exists(file, error)) {
        // The day's first line: every folder of the log private, and old days gone.
        fs::path folder = supportDirectory_;
        for (const fs::path& part : fs::path(QuickJudgmentRecord::directory)) {
            folder /= part;
            ensurePrivateFolder(folder);
        }
        removeExpiredFiles(now, calendar);
    }

    const std::string line = record.logLine();
    const FileDescriptor descriptor(::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600));
    if (!descriptor)
        throw fs::filesystem_error(
            "cannot open the judgment log", file, std::error_code(errno, std::generic_category()));
    // One write per line, so lines never interleave within a line.
    const ssize_t written = ::write(descriptor.get(), line.data(), line.size());
    if (written < 0)
        throw fs::filesystem_error(
            "cannot write the judgment log", file, std::error_code(errno, std::generic_category()));
    if (static_cast<std::size_t>(written) != line.size())
        throw fs::filesystem_error(
            "the judgment log line was written only in part", file, std::make_error_code(std::errc::io_error));
}

void QuickJudgmentLog::removeExpiredFiles(Date now, const AppCalendar& calendar) const
{
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator entry(folder_, error), end; !error && entry != end; entry.increment(error))
        names.push_back(entry->path().filename().string());
    for (const std::string& name : QuickJudgmentRecord::expiredFileNames(names, now, calendar)) {
        std::error_code ignored;
        fs::remove(folder_ / name, ignored);
    }
}

} // namespace quorvel

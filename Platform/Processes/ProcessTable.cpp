#include "Platform/Processes/ProcessTable.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>
#include <system_error>

namespace quorvel {
namespace fs = std::filesystem;

namespace {

std::optional<pid_t> processID(std::string_view name)
{
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (error != std::errc() || end != name.data() + name.size() || pid <= 0)
        return std::nullopt;
    return pid;
}

} // namespace

std::optional<fs::path> ProcessTable::executable(pid_t pid)
{
    std::error_code error;
    std::string target = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", error).string();
    if (error || target.empty())
        return std::nullopt;
    // The kernel marks a program file that was unlinked after exec.
    constexpr std::string_view deleted = " (deleted)";
    if (target.ends_with(deleted))
        target.resize(target.size() - deleted.size());
    return fs::path(target);
}

std::vector<ProcessTable::Process> ProcessTable::processes(uid_t user)
{
    std::vector<Process> result;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const auto pid = processID(entry.path().filename().string());
        if (!pid)
            continue;
        struct stat info { };
        if (::stat(entry.path().c_str(), &info) != 0 || info.st_uid != user)
            continue;
        if (auto executable = ProcessTable::executable(*pid))
            result.push_back({ *pid, info.st_uid, std::move(*executable) });
    }
    std::sort(result.begin(), result.end(), [](const Process& a, const Process& b) { return a.pid < b.pid; });
    return result;
}

} // namespace quorvel

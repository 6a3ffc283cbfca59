#include "tests/support/ProcessState.hpp"

#include <fstream>
#include <sstream>
#include <string>

namespace quorvel::test {
namespace {

// The fields of /proc/<pid>/stat after the command's name, from the state on; empty when gone.
std::vector<std::string> statFields(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind(") ") == std::string::npos)
        return {};
    std::istringstream fields(line.substr(line.rfind(") ") + 2));
    std::vector<std::string> values;
    for (std::string value; fields >> value;)
        values.push_back(value);
    return values;
}

} // namespace

bool isAlive(pid_t pid)
{
    const auto fields = statFields(pid);
    return !fields.empty() && fields[0] != "Z";
}

std::vector<pid_t> childProcesses(const std::filesystem::path& program, pid_t parent)
{
    std::vector<pid_t> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::error_code error;
        if (std::filesystem::read_symlink(entry.path() / "exe", error) != program)
            continue;
        const pid_t pid = static_cast<pid_t>(std::stoi(name));
        const auto fields = statFields(pid);
        if (fields.size() > 1 && fields[0] != "Z" && std::stoi(fields[1]) == parent)
            found.push_back(pid);
    }
    return found;
}

double cpuSeconds(pid_t pid)
{
    const auto fields = statFields(pid);
    if (fields.size() < 13)
        return 0;
    // utime and stime, the 14th and 15th fields of the whole line.
    return static_cast<double>(std::stoll(fields[11]) + std::stoll(fields[12])) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

} // namespace quorvel::test

#include "tests/support/ProcessState.hpp"

#include <fstream>
#include <string>

namespace quorvel::test {

bool isAlive(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    const auto state = line.find(") ");
    return state != std::string::npos && line[state + 2] != 'Z';
}

} // namespace quorvel::test

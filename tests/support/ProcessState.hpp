#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

namespace quorvel::test {

// Alive and not a zombie waiting for its parent.
bool isAlive(pid_t pid);

// The live processes of `program` (its canonical path) that `parent` started.
std::vector<pid_t> childProcesses(const std::filesystem::path& program, pid_t parent = ::getpid());

// The CPU time the process has taken so far (user and system); 0 for one that is gone.
double cpuSeconds(pid_t pid);

} // namespace quorvel::test

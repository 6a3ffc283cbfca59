#pragma once

#include <sys/types.h>

namespace quorvel::test {

// Alive and not a zombie waiting for its parent.
bool isAlive(pid_t pid);

} // namespace quorvel::test

#pragma once

#include <functional>
#include <string_view>

#include "Foundation/Log.hpp"

namespace quorvel {

// Besides the system log, every message goes to the tap while one is set (tests read what was
// logged through it).
using LogTap = std::function<void(const Log& log, Log::Level level, std::string_view message)>;

// Sets the process's tap; an empty function removes it. Safe from any thread.
void setLogTap(LogTap tap);

} // namespace quorvel

#pragma once

#include "Platform/Processes/ProcessLauncher.hpp"

namespace quorvel {

// ProcessLauncher over posix_spawn; see ProcessLauncher::shared().
class PosixProcessLauncher : public ProcessLauncher {
public:
    std::shared_ptr<LaunchedProcess> launch(const ProcessLaunch& launch) override;
};

} // namespace quorvel

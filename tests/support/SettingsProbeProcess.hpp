#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/Subprocess.hpp"

namespace quorvel::test {

// The settings probe (tests/support/settings-probe) running as a separate process: it writes
// integer i under "<prefix><i>" for i from 0 to count - 1 into one domain of the folder. The
// destructor kills a probe that is still running.
class SettingsProbeProcess {
public:
    SettingsProbeProcess(
        const std::filesystem::path& folder, const std::string& domain, const std::string& prefix, int count);

    // Whether the probe has ended (without waiting).
    bool hasEnded();
    // Waits for the end; true when the probe exited with status 0.
    bool succeeded();

private:
    Subprocess process_;
    std::optional<int> status_; // once it has ended
};

} // namespace quorvel::test

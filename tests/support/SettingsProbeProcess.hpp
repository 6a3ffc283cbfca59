#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>

namespace quorvel::test {

// The settings probe (tests/support/settings-probe) running as a separate process: it writes
// integer i under "<prefix><i>" for i from 0 to count - 1 into one domain of the folder. The
// destructor kills a probe that is still running.
class SettingsProbeProcess {
public:
    SettingsProbeProcess(
        const std::filesystem::path& folder, const std::string& domain, const std::string& prefix, int count);
    SettingsProbeProcess(const SettingsProbeProcess&) = delete;
    SettingsProbeProcess& operator=(const SettingsProbeProcess&) = delete;
    ~SettingsProbeProcess();

    // Whether the probe has ended (without waiting).
    bool hasEnded();
    // Waits for the end; true when the probe exited with status 0.
    bool succeeded();

private:
    void reap(int options);

    pid_t pid_ = -1;
    int status_ = -1;
    bool ended_ = false;
};

} // namespace quorvel::test

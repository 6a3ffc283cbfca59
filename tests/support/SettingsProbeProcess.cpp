#include "tests/support/SettingsProbeProcess.hpp"
#include "tests/support/TestPaths.hpp"

namespace quorvel::test {

SettingsProbeProcess::SettingsProbeProcess(
    const std::filesystem::path& folder, const std::string& domain, const std::string& prefix, int count)
    : process_({ { builtProgram("quorvel-settings-probe").string(), folder.string(), domain, prefix, std::to_string(count) } })
{
}

bool SettingsProbeProcess::hasEnded()
{
    if (!status_)
        status_ = process_.wait(std::chrono::milliseconds(0));
    return status_.has_value();
}

bool SettingsProbeProcess::succeeded()
{
    if (!status_)
        status_ = process_.wait(std::chrono::minutes(2));
    return status_ == 0;
}

} // namespace quorvel::test

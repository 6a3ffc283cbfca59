#include "tests/QuorvelHelper/Recording/HelperFixture.hpp"

#include <algorithm>

#include "AppSupport/AppChannel.hpp"
#include "CapturePolicy/FlowOverride.hpp"
#include "tests/support/Coroutines.hpp"

namespace quorvel::test {

HelperTest::HelperTest()
{
    UserDefaults::setStandard(standard);
}

HelperTest::~HelperTest()
{
    settle();
    UserDefaults::setStandard(nullptr);
}

void HelperTest::settle()
{
    runReady(context);
}

void HelperTest::advance(double seconds)
{
    clock->advance(seconds);
    settle();
}

std::shared_ptr<UserDefaults> HelperTest::shared() const
{
    return AppChannel::sharedDefaults();
}

void HelperTest::enableRecording(bool enabled)
{
    standard->set("recordingEnabled", SettingsValue(enabled));
}

void HelperTest::setManualFlowOn(Date since)
{
    standard->set("workScheduleEnabled", SettingsValue(false));
    AppChannel::setFlowOverride(FlowOverride::on(since));
}

std::size_t HelperTest::stateChanges() const
{
    return static_cast<std::size_t>(std::count(relayPosts.begin(), relayPosts.end(), ProcessRelay::Command::helperStateChanged));
}

} // namespace quorvel::test

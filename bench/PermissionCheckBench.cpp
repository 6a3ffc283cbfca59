// The permission gate refreshes on every settings change, every helper announcement and every
// activation of the app, and the onboarding's permissions page checks twice a second: each reads
// the helper's two reports from the settings and asks the X server whether the screen can be
// recorded (goal: under 1 ms for one refresh or one check). Run it on a display (xvfb-run).

#include <benchmark/benchmark.h>

#include <boost/asio/io_context.hpp>

#include "Foundation/NotificationCenter.hpp"
#include "Foundation/SystemClock.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "Platform/X11/X11DesktopProbe.hpp"
#include "Quorvel/Onboarding/OnboardingPermissionStatus.hpp"
#include "Quorvel/Permissions/PermissionGate.hpp"
#include "bench/ScratchFolder.hpp"

namespace quorvel {
namespace {

// The app's settings with the helper's domain on their search list; the helper has reported
// neither permission, so every check asks the X server as well.
struct Settings {
    bench::ScratchFolder scratch;
    std::shared_ptr<NotificationCenter> center = NotificationCenter::make();
    std::shared_ptr<UserDefaults> app = [this] {
        auto defaults = std::make_shared<UserDefaults>(SettingsFolder::open(scratch.path(), center), "co.brenlow.quorvel");
        defaults->addSuite("co.brenlow.quorvel.helper");
        defaults->set("onboardingState", std::string("completed"));
        defaults->set("recordingEnabled", true);
        UserDefaults(SettingsFolder::open(scratch.path(), NotificationCenter::make()), "co.brenlow.quorvel.helper")
            .set(SystemPermissions::helperScreenRecordingKey, false);
        return defaults;
    }();
    X11DesktopProbe probe;
    std::function<ScreenRecordingAccess()> appScreen = [this] { return probe.screenRecordingAccess(); };
};

void permissionGateRefresh(benchmark::State& state)
{
    Settings settings;
    boost::asio::io_context context;
    PermissionGate gate({ settings.app, settings.appScreen, settings.center, [](UsageEvent) {},
        [](UsageEvent::Control) {}, [](SystemPermission) {}, std::make_shared<SystemClock>(context.get_executor()), context.get_executor() });
    for (auto _ : state) {
        gate.refresh();
        benchmark::DoNotOptimize(gate.missing().size());
    }
}
BENCHMARK(permissionGateRefresh)->Unit(benchmark::kMicrosecond);

void onboardingPermissionsCheck(benchmark::State& state)
{
    Settings settings;
    for (auto _ : state) {
        const auto status
            = OnboardingPermissionStatus::read(settings.app,
                [&settings] { return settings.probe.screenRecordingAccess(); },
                CalendarConsent::read(*settings.app).status);
        benchmark::DoNotOptimize(status.screenRecording);
    }
}
BENCHMARK(onboardingPermissionsCheck)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace quorvel

#include "QuorvelHelper/Recording/RecordingPauseController.hpp"

#include "AppSupport/AppChannel.hpp"
#include "CapturePolicy/CaptureSettings.hpp"
#include "CapturePolicy/RecordingPause.hpp"
#include "Foundation/Clock.hpp"
#include "Foundation/Log.hpp"
#include "Platform/Settings/SettingsError.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "QuorvelHelper/Recording/FlowAutoOff.hpp"
#include "QuorvelHelper/Recording/RecordingInterruptionObserver.hpp"
#include "QuorvelHelper/Recording/RecordingSettings.hpp"
#include "QuorvelHelper/Recording/WakeObservation.hpp"

namespace quorvel {

std::shared_ptr<RecordingPauseController> RecordingPauseController::make(Environment environment)
{
    return std::shared_ptr<RecordingPauseController>(new RecordingPauseController(std::move(environment)));
}

void RecordingPauseController::start(std::shared_ptr<RecordingInterruptionObserver> observer)
{
    observer_ = std::move(observer);
    wakeObservation_ = observeWake(environment_.awayEvents, environment_.executor, [weak = weak_from_this()] {
        if (const auto self = weak.lock())
            self->refresh();
    });
    flowObserver_ = environment_.center->addObserver(FlowAutoOff::flowClockDidChange, environment_.executor,
        [weak = weak_from_this()](const Notification&) {
            if (const auto self = weak.lock())
                self->refresh();
        });
    refresh();
}

void RecordingPauseController::refresh()
{
    const auto& clock = *environment_.clock;
    const Date now = clock.now();
    const auto activeEnd = RecordingSettings::activePauseEnd(now);
    if (!activeEnd && RecordingSettings::pausedUntil()) {
        if (const auto shared = AppChannel::sharedDefaults()) {
            try {
                CaptureSettings::setRecordingPausedUntil(*shared, std::nullopt);
            } catch (const SettingsError& error) {
                Log("capture").error(std::string("The ended pause cannot be removed: ") + error.what());
            }
        }
        if (environment_.postSoon)
            environment_.postSoon(ProcessRelay::Command::helperStateChanged);
    }
    if (observer_)
        observer_->yield(RecordingInterruption::pause, RecordingSettings::isRecordingStopped(now));
    resumeTimer_.cancel();
    if (activeEnd && *activeEnd != RecordingPause::indefiniteDate)
        resumeTimer_ = environment_.clock->scheduleAt(clock.bootTime() + activeEnd->secondsSince(now),
            environment_.executor, [weak = weak_from_this()] {
                if (const auto self = weak.lock())
                    self->refresh();
            });
}

void RecordingPauseController::applyFlowMode(bool on, Date at)
{
    if (!RecordingSettings::recordingEnabled())
        return;
    const auto schedule = AppChannel::isWorkScheduleEnabled() ? std::optional(AppChannel::workSchedule()) : std::nullopt;
    const auto current = AppChannel::flowOverride();
    const auto wanted = FlowOverride::setting(on, at, schedule, current, AppChannel::calendar());
    if (wanted == current)
        return;
    if (on) {
        if (const auto awaySince = RecordingSettings::flowAwaySince(); awaySince && *awaySince < at)
            RecordingSettings::setFlowAwaySince(at);
    }
    AppChannel::setFlowOverride(wanted);
    environment_.center->post(FlowAutoOff::flowClockDidChange);
    if (environment_.postSoon)
        environment_.postSoon(ProcessRelay::Command::helperStateChanged);
}

} // namespace quorvel

#include "SharedUI/FlowBar/FlowModeState.hpp"

#include "CapturePolicy/CaptureSettings.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "SharedUI/FlowBar/FlowClock.hpp"

namespace quorvel {

FlowModeState::FlowModeState(Sources sources)
    : sources_(std::move(sources))
{
}

void FlowModeState::start()
{
    if (!observers_.empty())
        return;
    for (const char* name : { UserDefaults::didChangeNotification, helperStateDidChangeNotification, FlowClock::didChangeNotification })
        observers_.push_back(sources_.center->addObserver(name, MainExecutor::get(), [this](const Notification&) { refresh(); }));
    refresh();
}

void FlowModeState::refresh()
{
    const bool recording = CaptureSettings::recordingEnabled(*sources_.standard);
    // A pause does not outlive switching recording off.
    if (!recording && sources_.shared && CaptureSettings::recordingPausedUntil(*sources_.shared))
        CaptureSettings::setRecordingPausedUntil(*sources_.shared, std::nullopt);
    const FlowState flow = sources_.currentFlow();
    // Asked after the flow state, which it depends on.
    auto stop = sources_.recordingStop ? sources_.recordingStop() : std::nullopt;
    if (recording == isRecordingEnabled_ && flow == flow_ && stop == recordingStop_)
        return;
    isRecordingEnabled_ = recording;
    flow_ = flow;
    recordingStop_ = std::move(stop);
    onChange_.notify();
}

void FlowModeState::toggle()
{
    const bool turnOn = !flow_.isOn();
    if (!sources_.setFlowMode(turnOn))
        return;
    if (sources_.afterToggle)
        sources_.afterToggle();
    if (turnOn)
        sources_.track(UsageEvent::FlowModeTurnedOn { sources_.source });
    else
        sources_.track(UsageEvent::FlowModeTurnedOff { sources_.source });
}

} // namespace quorvel

#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "AppSupport/Usage/UsageEvent.hpp"
#include "CapturePolicy/FlowState.hpp"
#include "CapturePolicy/RecordingStop.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "SharedUI/ChangeCallbacks.hpp"

namespace quorvel {

class UserDefaults;

// The view of the questions a program's windows ask all the time: is recording switched on, what
// is the flow state now, and is recording stopped now (paused, or off outside flow) and until
// when. It recomputes them on settings changes, helper state changes and the flow clock's
// moments, and turns flow mode on or off for the main window or the helper's context monitor.
class FlowModeState {
public:
    static constexpr const char* helperStateDidChangeNotification = "HelperStateDidChange";

    struct Sources {
        std::shared_ptr<UserDefaults> standard;
        std::shared_ptr<UserDefaults> shared; // the shared suite; none when it cannot be opened
        std::shared_ptr<NotificationCenter> center;
        std::function<FlowState()> currentFlow; // AppChannel::currentFlowState
        std::function<bool(bool on)> setFlowMode; // AppChannel::setFlowMode: whether it stored a change
        std::function<void(UsageEvent)> track;
        UsageEvent::FlowSource source = UsageEvent::FlowSource::mainWindow; // where a toggle is counted from
        std::function<void()> afterToggle; // after a toggle that changed the mode, before it is counted
        // Why recording is stopped now (readRecordingStop); none: the program does not ask.
        std::function<std::optional<RecordingStop>()> recordingStop;
    };

    explicit FlowModeState(Sources sources);

    FlowModeState(const FlowModeState&) = delete; // its observers hold it by address
    FlowModeState& operator=(const FlowModeState&) = delete;

    bool isRecordingEnabled() const { return isRecordingEnabled_; }
    const FlowState& flow() const { return flow_; }
    // As read after the last refresh; none while recording runs or is switched off.
    const std::optional<RecordingStop>& recordingStop() const { return recordingStop_; }
    // Told only when a value changed.
    ChangeCallbacks& onChange() { return onChange_; }

    // Observes the settings, the helper's state and the flow clock, then refreshes. Once.
    void start();
    void refresh();
    // On when off; off when on or on a break, judged by the state last computed.
    void toggle();

private:
    Sources sources_;
    bool isRecordingEnabled_ = false;
    FlowState flow_;
    std::optional<RecordingStop> recordingStop_;
    ChangeCallbacks onChange_;
    std::vector<NotificationObserver> observers_;
};

} // namespace quorvel

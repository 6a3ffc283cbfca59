#pragma once

#include "CapturePolicy/FlowState.hpp"
#include "Foundation/Date.hpp"

#include <optional>

namespace quorvel {

// Why recording is stopped right now, so that the recorder, the menus and the menu-bar item
// agree.
struct RecordingStop {
    enum class Kind {
        paused, // the user paused recording until `resumeDate` (always set)
        flowOff, // the user records only in flow and flow is not on; `resumeDate` when the schedule says
    };

    Kind kind = Kind::paused;
    std::optional<Date> resumeDate;

    static RecordingStop paused(Date resumeDate) { return { Kind::paused, resumeDate }; }
    static RecordingStop flowOff(std::optional<Date> resumeDate) { return { Kind::flowOff, resumeDate }; }

    // None while recording runs, and also while it is switched off altogether (off is not
    // stopped). A running pause comes first; a pause that has run out counts for nothing. Then,
    // unless the user records outside flow, anything but flow on stops recording until the
    // break ends or the next working period starts.
    static std::optional<RecordingStop> current(bool recordingEnabled, std::optional<Date> pausedUntil,
        const FlowState& flow, bool recordsOutsideFlow, Date now);

    bool operator==(const RecordingStop&) const = default;
};

} // namespace quorvel

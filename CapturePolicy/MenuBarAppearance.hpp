#pragma once

#include "CapturePolicy/FlowState.hpp"
#include "CapturePolicy/RecordingProblem.hpp"
#include "CapturePolicy/RecordingStop.hpp"
#include "ContextCore/Text/AppLanguage.hpp"

#include <optional>
#include <string>
#include <vector>

namespace quorvel {

// What the helper's menu-bar item shows at a moment: the mark, what follows it (the number of
// open productive contexts, highlighted over budget; the pause or warning state; or nothing), a
// dot for an unproductive current context, dimming while flow is not on, today's figures and the
// sentence the accessibility interface reads. It says what to draw, not how.
struct MenuBarAppearance {
    // The user's display choices; each is on when its setting is absent or not a Bool.
    struct Options {
        bool showsMark = true; // "menuBarShowsMark"
        bool showsCount = true; // "menuBarShowsCount"
        bool highlightsOverBudget = true; // "menuBarHighlightsOverBudget"
        bool showsUnproductiveDot = true; // "menuBarShowsUnproductiveDot"
        bool dimsOutsideFlow = true; // "menuBarDimsOutsideFlow"
        bool showsProductiveTime = true; // "menuBarShowsProductiveTime"
        bool showsProductiveRatio = true; // "menuBarShowsProductiveRatio"

        bool operator==(const Options&) const = default;
    };

    struct Trailing {
        enum class Kind {
            count, // the number of open productive contexts
            none,
            pause, // recording is paused
            warning, // recording cannot go on, or a model problem needs attention
        };

        Kind kind = Kind::none;
        int count = 0; // only for `count`
        bool highlighted = false; // only for `count`: over budget

        bool operator==(const Trailing&) const = default;
    };

    enum class Dot {
        none,
        count, // next to the number
        mark, // on the mark
    };

    // Today's figures as the flow bar writes them.
    struct TodayFigures {
        std::string hoursMinutes; // productive time, "1:30"
        std::string ratio; // productive share, "75%"
        std::string productiveTime; // productive time for reading aloud, "1 h 30 min"

        bool operator==(const TodayFigures&) const = default;
    };

    struct Inputs {
        int productiveCount = 0; // open productive contexts
        int budget = 3; // the productive budget setting
        bool currentIsUnproductive = false; // the current context exists and is unproductive
        FlowState::Phase phase = FlowState::Phase::off;
        std::optional<RecordingStop> stop;
        std::optional<RecordingProblem> recordingProblem;
        bool hasModelProblem = false; // a task has no usable model or a connection fails
        std::optional<TodayFigures> today; // absent until known
        Options options;
    };

    bool showsMark = true;
    Trailing trailing;
    Dot dot = Dot::none;
    bool isDimmed = false;
    std::vector<std::string> texts; // shown after the number, in order
    std::string accessibilityLabel;

    // A pause wins over everything, then (while recording is not stopped) what keeps it from
    // recording, then a model problem, then the normal state. The mark shows whenever the number does not, so the item is never empty.
    static MenuBarAppearance make(const Inputs& inputs, AppLanguage::Resolved language);

    // The texts joined with " · ", set off from a number by one more " · " in front.
    std::string text() const;

    bool operator==(const MenuBarAppearance&) const = default;
};

} // namespace quorvel

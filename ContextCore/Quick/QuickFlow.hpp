#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/AppCalendar.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/JsonFwd.hpp"

namespace quorvel {

// Where the user came from before a judged screen, for the judgment prompt: the context judged
// just before it, the last moves between apps, sites and windows with the context each was judged
// to at the time, and the latest recorded activities. Clock times are "HH:MM:SS" texts in the
// calendar the caller passes; nothing here reads a clock.
struct QuickFlow {
    // A recorded frame, as the store reads it.
    struct Frame {
        Date time; // capture time
        std::optional<std::string> app; // display name of the frontmost app
        std::optional<std::string> host; // alphabetically first host of the page shown
        std::optional<std::string> title; // window title

        friend bool operator==(const Frame&, const Frame&) = default;
    };
    // An earlier quick judgment.
    struct Judgment {
        Date time;
        std::optional<std::string> context; // name of the context it chose; none for no context

        friend bool operator==(const Judgment&, const Judgment&) = default;
    };
    struct RecordedActivity {
        Date start;
        Date end;
        std::string app;
        std::string text; // the activity's recorded description

        friend bool operator==(const RecordedActivity&, const RecordedActivity&) = default;
    };

    // Consecutive frames of one app, host and title; `context` is the label of the judgment
    // made during them, "other" for a judgment without a context.
    struct Move {
        std::string start;
        std::string end;
        std::string app;
        std::optional<std::string> host;
        std::optional<std::string> title;
        std::optional<std::string> context;

        // - 10:00:00~10:05:10 Safari example.com "Title" → judged then: "Context"
        std::string line() const;

        // {"start", "end", "app", "host", "title", "context"}, absent members left out.
        Json json() const;
        static Move fromJson(const Json& json, const std::string& path = "move");

        friend bool operator==(const Move&, const Move&) = default;
    };
    struct Activity {
        std::string start;
        std::string end;
        std::string app;
        std::string text;

        // - 09:40:00~09:52:00 Xcode: text
        std::string line() const;

        Json json() const;
        static Activity fromJson(const Json& json, const std::string& path = "activity");

        friend bool operator==(const Activity&, const Activity&) = default;
    };

    static constexpr double window = 1800; // seconds of history before the screen
    static constexpr std::size_t maxMoves = 8;
    static constexpr std::size_t maxActivities = 5;
    static constexpr std::size_t maxTitleLength = 50; // characters

    std::optional<std::string> previousContext;
    std::vector<Move> moves; // oldest first
    std::vector<Activity> activities; // oldest first

    // The flow before the screen captured at `until`. Inputs may come in any order and may reach
    // outside the window; they are filtered and sorted here. `captureInterval` (seconds) is how
    // long the last frame of a move is taken to last.
    static QuickFlow build(Date until, std::span<const Frame> frames, std::span<const Judgment> judgments,
        std::span<const RecordedActivity> recorded, const AppCalendar& calendar, double captureInterval);

    // "HH:MM:SS" of the date in the calendar's time zone.
    static std::string clockTime(Date date, const AppCalendar& calendar);

    // The title as a move shows it: none when it is empty or just the app's name, else its first
    // 50 characters.
    static std::optional<std::string> shortTitle(std::string_view title, const std::optional<std::string>& app);

    // The opening block of the judgment prompt, without a line break at the end.
    std::string promptText() const;

    // {"previousContext", "moves", "activities"}; an absent previous context is left out.
    Json json() const;
    static QuickFlow fromJson(const Json& json, const std::string& path = "flow");

    friend bool operator==(const QuickFlow&, const QuickFlow&) = default;
};

} // namespace quorvel

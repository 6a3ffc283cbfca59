#pragma once

#include <functional>
#include <optional>
#include <string>

#include "Foundation/AppCalendar.hpp"
#include "Foundation/Date.hpp"

namespace quorvel {

// The current screen and state that the filters of a trigger are tested against. The function
// fields let the caller put off expensive work: each is called at most once per filter test
// that needs it.
struct RuleFilterInput {
    std::optional<std::string> bundleID; // the frontmost app's identifier
    std::optional<std::string> appName; // the frontmost app's display name
    std::optional<bool> isInDock; // whether the frontmost app shows in the Dock; absent when unknown
    std::optional<std::string> host; // the host of the page a browser shows
    std::optional<std::string> windowTitle; // the front window's title
    std::function<std::optional<std::string>()> screenText; // the text on the screen
    std::function<bool()> hasPending; // whether something waits to be processed
    std::function<std::optional<std::string>()> currentContext; // the name of the user's current context
    Date now;
    AppCalendar calendar; // splits `now` into hour and minute
};

} // namespace quorvel

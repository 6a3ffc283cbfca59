#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// Other applications' windows as the helper hands the user over to them: which process shows an
// app's windows, and bringing a process's window to the front. Calls block briefly while the
// window system answers; any thread may call.
class WindowActivator {
public:
    virtual ~WindowActivator() = default;

    // The process of the app's topmost window; none when no window of the app is managed (the
    // app does not run, or has not finished launching).
    virtual std::optional<std::int32_t> processOf(std::string_view appID) = 0;
    // Makes a window of the process the active one: the topmost window whose title is exactly
    // `title`, restored when minimised; without a title, or when no window has it, the process's
    // topmost window (a shown one before a minimised one). False when the process has no window
    // or the request could not be made.
    virtual bool activate(std::int32_t pid, const std::optional<std::string>& title) = 0;
};

} // namespace quorvel

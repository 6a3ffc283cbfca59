#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Foundation/Executor.hpp"
#include "Foundation/NotificationCenter.hpp"

namespace quorvel {

// Lets the inspector drop its note focus when the text-focus releaser ended the editing in its
// window ("TextFocusReleaserDidRelease" posted with that window as the object); releases in
// other windows pass it by. One registration at a time: the window and action of the first
// start stay until stop. Confined to the main executor.
class ContextNoteFocusReleaser {
public:
    ContextNoteFocusReleaser(std::shared_ptr<NotificationCenter> center, Executor executor);

    // `window` as the releaser names it; none hears every window.
    void start(std::optional<std::string> window, std::function<void()> action);
    void stop();
    bool isStarted() const { return observer_.isActive(); }

private:
    std::shared_ptr<NotificationCenter> center_;
    Executor executor_;
    NotificationObserver observer_;
};

} // namespace quorvel

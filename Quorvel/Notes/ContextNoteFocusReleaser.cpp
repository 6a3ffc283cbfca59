#include "Quorvel/Notes/ContextNoteFocusReleaser.hpp"

namespace quorvel {

namespace {

constexpr const char* didReleaseNotification = "TextFocusReleaserDidRelease";

} // namespace

ContextNoteFocusReleaser::ContextNoteFocusReleaser(std::shared_ptr<NotificationCenter> center, Executor executor)
    : center_(std::move(center))
    , executor_(std::move(executor))
{
}

void ContextNoteFocusReleaser::start(std::optional<std::string> window, std::function<void()> action)
{
    if (observer_.isActive())
        return;
    observer_ = center_->addObserver(didReleaseNotification, executor_,
        [window = std::move(window), action = std::move(action)](const Notification& notification) {
            if (!window || notification.object == window)
                action();
        });
}

void ContextNoteFocusReleaser::stop()
{
    observer_.cancel();
}

} // namespace quorvel

#include "Quorvel/MainWindow/MainWindowSelection.hpp"

#include <algorithm>

namespace quorvel {

MainWindowSelection& MainWindowSelection::shared()
{
    static MainWindowSelection selection;
    return selection;
}

void MainWindowSelection::registerWindow(const std::shared_ptr<Window>& window)
{
    std::erase_if(windows_, [&](const auto& entry) {
        const auto held = entry.lock();
        return !held || held == window;
    });
    windows_.insert(windows_.begin(), window);
    if (isOnboardingComplete && !isOnboardingComplete())
        window->closeSoon();
}

void MainWindowSelection::windowActivated(const Window& window)
{
    const auto it = std::find_if(windows_.begin(), windows_.end(), [&](const auto& entry) { return entry.lock().get() == &window; });
    if (it != windows_.end())
        std::rotate(windows_.begin(), it, it + 1);
}

std::shared_ptr<MainWindowSelection::Window> MainWindowSelection::activateFrontWindow()
{
    for (const auto& entry : windows_) {
        const auto window = entry.lock();
        if (window && (window->isVisible() || window->isMinimized())) {
            window->bringForward();
            return window;
        }
    }
    return nullptr;
}

bool MainWindowSelection::select(std::int64_t contextID)
{
    const auto window = activateFrontWindow();
    targetWindow_ = window;
    setContextID(contextID);
    return window != nullptr;
}

std::optional<std::int64_t> MainWindowSelection::take(const Window* window)
{
    if (!contextID_)
        return std::nullopt;
    const auto target = targetWindow_.lock();
    if (target && target.get() != window)
        return std::nullopt;
    const auto taken = contextID_;
    targetWindow_.reset();
    setContextID(std::nullopt);
    return taken;
}

void MainWindowSelection::setContextID(std::optional<std::int64_t> contextID)
{
    if (contextID_ == contextID)
        return;
    contextID_ = contextID;
    listeners_.notify(contextID_);
}

} // namespace quorvel

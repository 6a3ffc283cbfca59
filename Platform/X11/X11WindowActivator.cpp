#include "Platform/X11/X11WindowActivator.hpp"

#include "Platform/X11/X11Display.hpp"

namespace quorvel {

X11WindowActivator::X11WindowActivator(Options options)
    : apps_(options.apps ? std::move(options.apps) : std::make_shared<const DesktopApps>(DesktopApps::fromEnvironment()))
    , display_(std::make_unique<X11DisplayLink>(std::move(options.display)))
{
}

X11WindowActivator::~X11WindowActivator() = default;

std::optional<std::int32_t> X11WindowActivator::processOf(std::string_view appID)
{
    std::lock_guard lock(mutex_);
    X11Display* display = display_->get();
    if (!display)
        return std::nullopt;
    // Topmost first, through reverse iterators: clang 14 cannot compile GCC 12's std::views::reverse.
    const auto clients = display->describeAll(display->stackedClients(), *apps_);
    for (auto client = clients.rbegin(); client != clients.rend(); ++client) {
        const auto& described = *client;
        if (described && described->window.pid > 0 && described->window.appID == appID)
            return described->window.pid;
    }
    return std::nullopt;
}

bool X11WindowActivator::activate(std::int32_t pid, const std::optional<std::string>& title)
{
    std::lock_guard lock(mutex_);
    X11Display* display = display_->get();
    if (!display)
        return false;
    std::optional<DesktopWindow> titled, topShown, topAny;
    const auto clients = display->describeAll(display->stackedClients(), *apps_);
    for (auto client = clients.rbegin(); client != clients.rend(); ++client) {
        const auto& description = *client;
        if (!description || description->window.pid != pid)
            continue;
        const DesktopWindow& described = description->window;
        if (!titled && title && !title->empty() && described.title == title)
            titled = described;
        if (!topShown && described.isShown)
            topShown = described;
        if (!topAny)
            topAny = described;
    }
    const std::optional<DesktopWindow>& chosen = titled ? titled : topShown ? topShown : topAny;
    if (!chosen)
        return false;
    return display->requestActivation(chosen->id, !chosen->isShown);
}

} // namespace quorvel

#include "Platform/X11/X11FocusReturn.hpp"

#include <unistd.h>

#include <algorithm>

#include "Platform/X11/X11Display.hpp"

namespace quorvel {

X11FocusReturn::X11FocusReturn(const std::optional<std::string>& display)
    : display_(std::make_unique<X11Display>(display))
{
}

X11FocusReturn::~X11FocusReturn() = default;

std::optional<std::uint32_t> X11FocusReturn::foreignActiveWindow()
{
    const auto active = display_->activeWindow();
    if (!active)
        return std::nullopt;
    const auto pid = display_->processID(*active);
    if (pid && *pid == getpid())
        return std::nullopt;
    return *active;
}

bool X11FocusReturn::isOwnWindowActive()
{
    const auto active = display_->activeWindow();
    return active && display_->processID(*active) == getpid();
}

bool X11FocusReturn::activate(std::uint32_t window)
{
    const auto clients = display_->stackedClients();
    if (std::ranges::find(clients, window) == clients.end())
        return false;
    return display_->requestActivation(window, false);
}

} // namespace quorvel

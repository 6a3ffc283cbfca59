#include "Platform/X11/X11DesktopProbe.hpp"

#include "Platform/DBus/DBusQuery.hpp"
#include "Platform/X11/X11Display.hpp"

#include <cstdlib>

namespace quorvel {
namespace {

constexpr const char* logind = "org.freedesktop.login1";
constexpr const char* sessionInterface = "org.freedesktop.login1.Session";

bool contains(const Rect& frame, int x, int y)
{
    return x >= frame.x && x < frame.x + frame.width && y >= frame.y && y < frame.y + frame.height;
}

std::optional<bool> boolean(const std::optional<DBusValue>& value)
{
    if (value && std::holds_alternative<bool>(*value))
        return std::get<bool>(*value);
    return std::nullopt;
}

// Whether the session runs under Wayland, where X11 clients see only their own windows.
std::optional<std::string> waylandSession()
{
    const char* type = std::getenv("XDG_SESSION_TYPE");
    if (type && std::string_view(type) == "wayland")
        return "XDG_SESSION_TYPE is \"wayland\"";
    if (const char* wayland = std::getenv("WAYLAND_DISPLAY"); wayland && *wayland)
        return "WAYLAND_DISPLAY is set";
    return std::nullopt;
}

} // namespace

X11DesktopProbe::X11DesktopProbe(Options options)
    : options_(std::move(options))
    , apps_(options_.apps ? options_.apps : std::make_shared<const DesktopApps>(DesktopApps::fromEnvironment()))
    , display_(std::make_unique<X11DisplayLink>(options_.display))
{
}

X11DesktopProbe::~X11DesktopProbe() = default;

ScreenRecordingAccess X11DesktopProbe::screenRecordingAccess()
{
    if (auto wayland = waylandSession())
        return { false, "The session is a Wayland session (" + *wayland + "); recording needs X11",
            ScreenRecordingAccess::Obstacle::waylandSession };
    std::lock_guard lock(mutex_);
    if (!display_->get())
        return { false, display_->error(), ScreenRecordingAccess::Obstacle::display };
    return { true, {} };
}

std::optional<DesktopWindow> X11DesktopProbe::frontWindow()
{
    std::lock_guard lock(mutex_);
    X11Display* x = display_->get();
    if (!x)
        return std::nullopt;
    const auto active = x->activeWindow();
    if (!active)
        return std::nullopt;
    return x->describe(*active, *apps_);
}

std::vector<DesktopWindow> X11DesktopProbe::windows()
{
    std::lock_guard lock(mutex_);
    X11Display* x = display_->get();
    std::vector<DesktopWindow> result;
    if (!x)
        return result;
    for (auto& described : x->describeAll(x->stackedClients(), *apps_)) {
        if (described)
            result.push_back(std::move(described->window));
    }
    return result;
}

std::vector<DisplayMonitor> X11DesktopProbe::monitors()
{
    std::lock_guard lock(mutex_);
    X11Display* x = display_->get();
    return x ? x->monitors() : std::vector<DisplayMonitor> {};
}

std::optional<DisplayMonitor> X11DesktopProbe::monitorUnderPointer()
{
    std::lock_guard lock(mutex_);
    X11Display* x = display_->get();
    if (!x)
        return std::nullopt;
    const std::vector<DisplayMonitor> monitors = x->monitors();
    if (monitors.empty())
        return std::nullopt;
    if (const auto pointer = x->pointer()) {
        for (const DisplayMonitor& monitor : monitors) {
            if (contains(monitor.frame, pointer->first, pointer->second))
                return monitor;
        }
    }
    return monitors.front();
}

std::optional<std::int64_t> X11DesktopProbe::secondsSinceLastInput()
{
    std::lock_guard lock(mutex_);
    X11Display* x = display_->get();
    if (!x)
        return std::nullopt;
    const auto milliseconds = x->millisecondsSinceInput();
    if (!milliseconds)
        return std::nullopt;
    return *milliseconds / 1000;
}

bool X11DesktopProbe::isDisplayAsleep()
{
    std::lock_guard lock(mutex_);
    X11Display* x = display_->get();
    return x && x->isDpmsAsleep().value_or(false);
}

std::optional<std::string> X11DesktopProbe::sessionPath()
{
    if (sessionPath_)
        return sessionPath_;
    if (!systemBus_)
        systemBus_ = options_.systemBusAddress ? std::make_unique<DBusQuery>(*options_.systemBusAddress)
                                               : std::make_unique<DBusQuery>(DBusQuery::Bus::system);
    std::optional<std::string> id = options_.sessionID;
    if (!id) {
        if (const char* variable = std::getenv("XDG_SESSION_ID"); variable && *variable)
            id = variable;
    }
    if (!id) {
        const auto own = systemBus_->property(logind, "/org/freedesktop/login1/session/auto", sessionInterface, "Id");
        if (own && std::holds_alternative<std::string>(*own))
            id = std::get<std::string>(*own);
    }
    if (!id)
        return std::nullopt;
    const auto path = systemBus_->call(logind, "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "GetSession", *id);
    if (path && std::holds_alternative<std::string>(*path))
        sessionPath_ = std::get<std::string>(*path);
    return sessionPath_;
}

bool X11DesktopProbe::isScreenLocked()
{
    std::lock_guard lock(mutex_);
    const auto path = sessionPath();
    return path && boolean(systemBus_->property(logind, *path, sessionInterface, "LockedHint")).value_or(false);
}

bool X11DesktopProbe::isScreenSaverActive()
{
    std::lock_guard lock(mutex_);
    if (!sessionBus_)
        sessionBus_ = options_.sessionBusAddress ? std::make_unique<DBusQuery>(*options_.sessionBusAddress)
                                                 : std::make_unique<DBusQuery>(DBusQuery::Bus::session);
    return boolean(sessionBus_->call("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                       "org.freedesktop.ScreenSaver", "GetActive"))
        .value_or(false);
}

} // namespace quorvel

#include "Platform/Session/DisplayPowerMonitor.hpp"

#include "Foundation/Log.hpp"

#include "Platform/X11/X11Display.hpp"

#include <xcb/dpms.h>

#include <chrono>
#include <cstdlib>
#include <memory>

namespace quorvel {
namespace {

const Log& displayPowerMonitorLog()
{
    static const Log instance("away");
    return instance;
}

struct ConnectionDeleter {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};

} // namespace

DisplayPowerMonitor::DisplayPowerMonitor(std::optional<std::string> display, double interval, Emit emit)
    : interval_(interval)
    , emit_(std::move(emit))
{
    thread_ = std::thread([this, display = std::move(display)] { run(display); });
}

DisplayPowerMonitor::~DisplayPowerMonitor()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

bool DisplayPowerMonitor::isPolling()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return polling_.has_value(); });
    return *polling_;
}

void DisplayPowerMonitor::run(std::optional<std::string> display)
{
    const auto givingUp = [this](const std::string& why) {
        displayPowerMonitorLog().notice(why + ": display sleep will not be reported");
        std::lock_guard lock(mutex_);
        polling_ = false;
        changed_.notify_all();
    };
    std::unique_ptr<xcb_connection_t, ConnectionDeleter> connection(
        xcb_connect(display ? display->c_str() : nullptr, nullptr));
    if (xcb_connection_has_error(connection.get())) {
        givingUp("No X display");
        return;
    }
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection.get(), &xcb_dpms_id);
    if (!extension || !extension->present) {
        givingUp("The X display has no DPMS extension");
        return;
    }
    std::optional<bool> asleep = dpmsAsleep(connection.get());
    {
        std::lock_guard lock(mutex_);
        polling_ = asleep.has_value();
    }
    changed_.notify_all();
    if (!asleep) {
        givingUp("The X display does not tell its DPMS state");
        return;
    }
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            if (changed_.wait_for(lock, std::chrono::duration<double>(interval_), [this] { return stopping_; }))
                return;
        }
        const auto now = dpmsAsleep(connection.get());
        if (!now) {
            givingUp("The X display went away");
            return;
        }
        if (*now != *asleep) {
            asleep = now;
            emit_({ AwayEvent::Kind::displaySleep, *now });
        }
    }
}

} // namespace quorvel

#include "Foundation/VirtualClock.hpp"

#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

namespace quorvel {

struct VirtualClock::Core {
    struct Key {
        double deadline;
        std::uint64_t sequence;
        auto operator<=>(const Key&) const = default;
    };
    struct Entry {
        std::shared_ptr<BootTimerControl> control;
        Executor executor;
        MoveOnlyFunction<void()> action;
    };

    mutable std::mutex mutex;
    Date wall;
    double boot;
    std::uint64_t nextSequence = 0;
    std::map<Key, Entry> timers;
};

VirtualClock::VirtualClock(Date wallStart, double bootStart) : core_(std::make_shared<Core>())
{
    core_->wall = wallStart;
    core_->boot = bootStart;
}

VirtualClock::~VirtualClock()
{
    // Destroyed outside the lock: dropping an action may resume a sleeper.
    std::map<Core::Key, Core::Entry> timers;
    std::lock_guard lock(core_->mutex);
    timers.swap(core_->timers);
}

Date VirtualClock::now() const
{
    std::lock_guard lock(core_->mutex);
    return core_->wall;
}

double VirtualClock::bootTime() const
{
    std::lock_guard lock(core_->mutex);
    return core_->boot;
}

BootTimer VirtualClock::scheduleAt(double bootDeadline, Executor executor, MoveOnlyFunction<void()> action)
{
    if (std::isnan(bootDeadline))
        throw std::invalid_argument("A timer deadline must be a number");
    std::unique_lock lock(core_->mutex);
    const Core::Key key{bootDeadline, core_->nextSequence++};
    auto control = std::make_shared<BootTimerControl>([weak = std::weak_ptr(core_), key] {
        if (auto core = weak.lock()) {
            std::unique_lock lock(core->mutex);
            auto released = core->timers.extract(key);
            lock.unlock(); // dropping the action may resume a sleeper, so not under the lock
        }
    });
    if (bootDeadline <= core_->boot) {
        lock.unlock();
        control->fire(executor, std::move(action));
    } else {
        core_->timers.emplace(key, Core::Entry{control, std::move(executor), std::move(action)});
    }
    return BootTimer(std::move(control));
}

void VirtualClock::advance(double seconds)
{
    if (!(seconds >= 0))
        throw std::invalid_argument("Virtual time only moves forward");
    std::vector<Core::Entry> due;
    {
        std::lock_guard lock(core_->mutex);
        core_->boot += seconds;
        core_->wall = core_->wall.adding(seconds);
        auto end = core_->timers.begin();
        for (; end != core_->timers.end() && end->first.deadline <= core_->boot; ++end)
            due.push_back(std::move(end->second));
        core_->timers.erase(core_->timers.begin(), end);
    }
    for (auto& entry : due)
        entry.control->fire(entry.executor, std::move(entry.action));
}

void VirtualClock::simulateSuspend(double seconds) { advance(seconds); }

std::size_t VirtualClock::pendingTimerCount() const
{
    std::lock_guard lock(core_->mutex);
    return core_->timers.size();
}

} // namespace quorvel

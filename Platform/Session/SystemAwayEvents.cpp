#include "Platform/Session/SystemAwayEvents.hpp"

#include "Foundation/Log.hpp"
#include "Foundation/Runtime.hpp"
#include "Platform/DBus/DBusConnection.hpp"
#include "Platform/Session/DisplayPowerMonitor.hpp"
#include "Platform/Session/LogindAwayMonitor.hpp"
#include "Platform/Session/ScreenSaverAwayMonitor.hpp"

#include <atomic>
#include <mutex>
#include <vector>

#include <boost/asio/post.hpp>

namespace quorvel {

// Everyone who listens, reached from the sources' threads.
struct SystemAwayEvents::Subscribers {
    struct Entry {
        std::set<AwayEvent::Kind> kinds;
        Executor executor;
        Handler handler;
        std::atomic<bool> active { true };
    };

    std::mutex mutex;
    std::vector<std::weak_ptr<Entry>> entries; // guarded by mutex

    void dispatch(AwayEvent event)
    {
        std::lock_guard lock(mutex);
        std::erase_if(entries, [](const auto& entry) { return entry.expired(); });
        for (const auto& weak : entries) {
            const auto entry = weak.lock();
            if (!entry || !entry->kinds.contains(event.kind))
                continue;
            boost::asio::post(entry->executor, [entry, event] {
                if (entry->active)
                    entry->handler(event);
            });
        }
    }
};

namespace {

class Subscription final : public AwaySubscription {
public:
    explicit Subscription(std::shared_ptr<SystemAwayEvents::Subscribers::Entry> entry)
        : entry_(std::move(entry))
    {
    }
    ~Subscription() override { entry_->active = false; }

private:
    std::shared_ptr<SystemAwayEvents::Subscribers::Entry> entry_;
};

std::shared_ptr<DBusConnection> connect(DBusConnection::Bus bus, const char* name)
{
    try {
        return DBusConnection::open(bus, Runtime::shared().executor());
    } catch (const DBusError& error) {
        Log("away").notice(
            std::string("No ") + name + " bus: its away events will not be reported (" + error.what() + ")");
        return nullptr;
    }
}

} // namespace

SystemAwayEvents::SystemAwayEvents(Sources sources)
    : subscribers_(std::make_shared<Subscribers>())
{
    const auto emit = [weak = std::weak_ptr(subscribers_)](AwayEvent event) {
        if (auto subscribers = weak.lock())
            subscribers->dispatch(event);
    };
    if (sources.systemBus)
        logind_ = std::make_unique<LogindAwayMonitor>(sources.systemBus, sources.sessionID, emit);
    if (sources.sessionBus)
        screenSaver_ = std::make_unique<ScreenSaverAwayMonitor>(sources.sessionBus, emit);
    displayPower_ = std::make_unique<DisplayPowerMonitor>(sources.display, sources.displayPollInterval, emit);
}

SystemAwayEvents::~SystemAwayEvents() = default;

std::shared_ptr<SystemAwayEvents> SystemAwayEvents::shared()
{
    static const auto events = std::make_shared<SystemAwayEvents>(
        Sources { connect(DBusConnection::Bus::system, "system"), connect(DBusConnection::Bus::session, "session"),
            std::nullopt, std::nullopt, DisplayPowerMonitor::defaultInterval });
    return events;
}

std::unique_ptr<AwaySubscription> SystemAwayEvents::subscribe(
    std::set<AwayEvent::Kind> kinds, Executor executor, Handler handler)
{
    auto entry = std::make_shared<Subscribers::Entry>();
    entry->kinds = std::move(kinds);
    entry->executor = std::move(executor);
    entry->handler = std::move(handler);
    {
        std::lock_guard lock(subscribers_->mutex);
        subscribers_->entries.push_back(entry);
    }
    return std::make_unique<Subscription>(std::move(entry));
}

boost::asio::awaitable<void> SystemAwayEvents::ready()
{
    if (logind_) {
        auto listening = logind_->ready();
        co_await std::move(listening);
    }
    if (screenSaver_) {
        auto listening = screenSaver_->ready();
        co_await std::move(listening);
    }
}

} // namespace quorvel

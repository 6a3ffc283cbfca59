#include "Foundation/NotificationCenter.hpp"

#include <algorithm>
#include <condition_variable>
#include <thread>

#include <boost/asio/post.hpp>

namespace quorvel {

struct NotificationObserver::Entry {
    std::string name;
    std::optional<boost::asio::any_io_executor> executor;
    NotificationCenter::Handler handler;

    // Runs the handler unless the observation has ended.
    void deliver(const Notification& notification)
    {
        {
            std::lock_guard lock(mutex);
            if (!active)
                return;
            delivering.push_back(std::this_thread::get_id());
        }
        struct Finish {
            Entry& entry;
            ~Finish()
            {
                std::lock_guard lock(entry.mutex);
                entry.delivering.erase(
                    std::find(entry.delivering.begin(), entry.delivering.end(), std::this_thread::get_id()));
                entry.ended.notify_all();
            }
        } finish { *this };
        handler(notification);
    }

    // Ends the observation once the deliveries on other threads are over; a delivery on this
    // thread (the handler cancelling itself) goes on.
    void end()
    {
        std::unique_lock lock(mutex);
        active = false;
        ended.wait(lock, [this] {
            return std::ranges::all_of(delivering, [](std::thread::id id) { return id == std::this_thread::get_id(); });
        });
    }

    std::mutex mutex;
    std::condition_variable ended;
    bool active = true; // guarded by mutex
    std::vector<std::thread::id> delivering; // guarded by mutex; one element per running delivery
};

NotificationObserver::NotificationObserver(std::weak_ptr<NotificationCenter> center, std::shared_ptr<Entry> entry)
    : center_(std::move(center))
    , entry_(std::move(entry))
{
}

NotificationObserver& NotificationObserver::operator=(NotificationObserver&& other) noexcept
{
    if (this != &other) {
        cancel();
        center_ = std::move(other.center_);
        entry_ = std::move(other.entry_);
    }
    return *this;
}

NotificationObserver::~NotificationObserver()
{
    cancel();
}

void NotificationObserver::cancel()
{
    if (!entry_)
        return;
    if (auto center = center_.lock())
        center->remove(entry_);
    entry_->end();
    entry_.reset();
}

std::shared_ptr<NotificationCenter> NotificationCenter::shared()
{
    static const std::shared_ptr<NotificationCenter> center = make();
    return center;
}

std::shared_ptr<NotificationCenter> NotificationCenter::make()
{
    return std::shared_ptr<NotificationCenter>(new NotificationCenter());
}

NotificationObserver NotificationCenter::addObserver(
    std::string name, std::optional<boost::asio::any_io_executor> executor, Handler handler)
{
    auto entry = std::make_shared<NotificationObserver::Entry>();
    entry->name = std::move(name);
    entry->executor = std::move(executor);
    entry->handler = std::move(handler);
    std::lock_guard lock(mutex_);
    entries_.push_back(entry);
    return NotificationObserver(weak_from_this(), entry);
}

void NotificationCenter::remove(const std::shared_ptr<NotificationObserver::Entry>& entry)
{
    std::lock_guard lock(mutex_);
    std::erase(entries_, entry);
}

void NotificationCenter::post(const std::string& name, std::optional<std::string> object)
{
    post(Notification { name, std::move(object) });
}

void NotificationCenter::post(const Notification& notification)
{
    std::vector<std::shared_ptr<NotificationObserver::Entry>> matching;
    {
        std::lock_guard lock(mutex_);
        for (const auto& entry : entries_)
            if (entry->name == notification.name)
                matching.push_back(entry);
    }
    for (auto& entry : matching) {
        if (entry->executor)
            boost::asio::post(*entry->executor, [entry, notification] { entry->deliver(notification); });
        else
            entry->deliver(notification);
    }
}

} // namespace quorvel

#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <boost/asio/any_io_executor.hpp>

namespace quorvel {

struct Notification {
    std::string name;
    std::optional<std::string> object;
};

class NotificationCenter;

// Keeps an observation alive; destroying it (or calling cancel) removes the observer: no delivery
// starts after that, and deliveries running on other threads have ended when it returns, so the
// handler may use what its owner destroys next. (A handler may cancel its own observation.)
class NotificationObserver {
public:
    NotificationObserver() = default;
    NotificationObserver(NotificationObserver&&) noexcept = default;
    NotificationObserver& operator=(NotificationObserver&& other) noexcept;
    NotificationObserver(const NotificationObserver&) = delete;
    NotificationObserver& operator=(const NotificationObserver&) = delete;
    ~NotificationObserver();

    void cancel();
    bool isActive() const { return entry_ != nullptr; }

private:
    friend class NotificationCenter;
    struct Entry;
    NotificationObserver(std::weak_ptr<NotificationCenter> center, std::shared_ptr<Entry> entry);

    std::weak_ptr<NotificationCenter> center_;
    std::shared_ptr<Entry> entry_;
};

// The in-process notification center: a name with an optional text object, delivered to every
// observer of that name, on the executor the observer chose (or at once on the posting thread).
class NotificationCenter : public std::enable_shared_from_this<NotificationCenter> {
public:
    using Handler = std::function<void(const Notification&)>;

    static std::shared_ptr<NotificationCenter> shared();
    static std::shared_ptr<NotificationCenter> make();

    // Delivers on `executor` when given, otherwise synchronously inside post().
    [[nodiscard]] NotificationObserver addObserver(
        std::string name, std::optional<boost::asio::any_io_executor> executor, Handler handler);
    void post(const std::string& name, std::optional<std::string> object = std::nullopt);
    void post(const Notification& notification);

private:
    NotificationCenter() = default;
    friend class NotificationObserver;
    void remove(const std::shared_ptr<NotificationObserver::Entry>& entry);

    std::mutex mutex_;
    std::vector<std::shared_ptr<NotificationObserver::Entry>> entries_;
};

} // namespace quorvel

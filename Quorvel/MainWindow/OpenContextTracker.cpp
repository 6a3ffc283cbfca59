#include "Quorvel/MainWindow/OpenContextTracker.hpp"

#include "AppSupport/AppChannel.hpp"
#include "AppSupport/CoalescedWork.hpp"
#include "ContextStorage/ContextSettings.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Quorvel/Day/ContextStoreDayReader.hpp"

namespace quorvel {

std::shared_ptr<OpenContextTracker> OpenContextTracker::make(
    DayReaderSource reader, std::shared_ptr<NotificationCenter> center, Executor executor)
{
    return std::shared_ptr<OpenContextTracker>(
        new OpenContextTracker(std::move(reader), std::move(center), std::move(executor)));
}

std::shared_ptr<OpenContextTracker> OpenContextTracker::shared()
{
    static const auto tracker
        = make(ContextStoreDayReader::source(&AppChannel::store), NotificationCenter::shared(), MainExecutor::get());
    return tracker;
}

OpenContextTracker::OpenContextTracker(
    DayReaderSource reader, std::shared_ptr<NotificationCenter> center, Executor executor)
    : reader_(std::move(reader))
    , center_(std::move(center))
    , executor_(std::move(executor))
{
}

void OpenContextTracker::start()
{
    if (!observers_.empty())
        return;
    for (const char* name : { ContextStore::didChangeNotification, ContextSettings::autoCloseDidChangeNotification })
        observers_.push_back(center_->addObserver(name, executor_, [weak = weak_from_this()](const Notification&) {
            if (const auto self = weak.lock())
                self->refresh();
        }));
    refresh();
}

void OpenContextTracker::refresh()
{
    if (!refresher_)
        refresher_ = CoalescedWork::make(executor_, [weak = weak_from_this()]() -> boost::asio::awaitable<void> {
            if (const auto self = weak.lock())
                co_await self->load();
        });
    refresher_->request();
}

boost::asio::awaitable<void> OpenContextTracker::load()
{
    const auto reader = reader_();
    if (!reader)
        co_return;
    std::vector<ContextRecord> contexts;
    try {
        contexts = co_await reader->openContexts();
    } catch (const std::exception&) {
        co_return; // the last good list stays
    }
    if (contexts == openContexts_)
        co_return;
    openContexts_ = std::move(contexts);
    listeners_.notify(openContexts_);
}

} // namespace quorvel

#include "AppSupport/Usage/UsageQueue.hpp"

#include <iterator>

namespace quorvel {
namespace {

void keepNewest(std::vector<UsageBatch::Item>& items)
{
    if (items.size() > UsageQueue::maximumItems)
        items.erase(items.begin(), items.end() - static_cast<std::ptrdiff_t>(UsageQueue::maximumItems));
}

} // namespace

UsageQueue::Next UsageQueue::append(UsageBatch::Item item, std::int64_t currentOffCount)
{
    if (currentOffCount != offCount)
        items.clear();
    if (items.empty())
        offCount = currentOffCount;
    items.push_back(std::move(item));
    keepNewest(items);
    return items.size() < sendNowCount ? Next::sendLater : Next::sendNow;
}

bool UsageQueue::reset(bool enabled, std::int64_t currentOffCount)
{
    if (enabled && currentOffCount == offCount)
        return false;
    items.clear();
    return true;
}

std::optional<UsageQueue::Batch> UsageQueue::takeBatch(bool canSend, std::int64_t currentOffCount)
{
    if (isSending || items.empty())
        return std::nullopt;
    if (!canSend || currentOffCount != offCount) {
        items.clear();
        return std::nullopt;
    }
    Batch batch { std::move(items), offCount };
    items.clear();
    isSending = true;
    return batch;
}

UsageQueue::Next UsageQueue::finish(
    Batch batch, UsageBatch::Outcome outcome, bool canSend, std::int64_t currentOffCount)
{
    isSending = false;
    if (outcome == UsageBatch::Outcome::failed) {
        if (canSend && batch.offCount == currentOffCount) {
            if (items.empty())
                offCount = batch.offCount;
            batch.items.insert(batch.items.end(), std::make_move_iterator(items.begin()),
                std::make_move_iterator(items.end()));
            items = std::move(batch.items);
            keepNewest(items);
        }
        return items.empty() ? Next::idle : Next::sendLater;
    }
    if (items.size() >= sendNowCount)
        return Next::sendNow;
    return items.empty() ? Next::idle : Next::sendLater;
}

} // namespace quorvel

#include "ContextCore/Text/LocalizedStringMemory.hpp"

namespace quorvel {

LocalizedStringMemory::LocalizedStringMemory(Resolver resolver)
    : resolver_(std::move(resolver))
{
}

std::string LocalizedStringMemory::string(const LocalizedStringResource& resource, std::string_view localeIdentifier)
{
    Key key { resource.key, resource.table, std::string(localeIdentifier) };
    std::string value = resource.defaultValue();
    {
        const std::lock_guard lock(mutex_);
        if (const auto found = entries_.find(key); found != entries_.end()) {
            for (const auto& entry : found->second) {
                if (entry.value == value)
                    return entry.string;
            }
        }
    }
    // Two threads that miss the same text both resolve it; the later entry is never matched.
    std::string text = resolver_(resource, localeIdentifier);
    const std::lock_guard lock(mutex_);
    if (count_ >= limit) {
        entries_.clear();
        count_ = 0;
    }
    entries_[std::move(key)].push_back({ std::move(value), text });
    ++count_;
    return text;
}

std::size_t LocalizedStringMemory::count() const
{
    const std::lock_guard lock(mutex_);
    return count_;
}

void LocalizedStringMemory::removeAll()
{
    const std::lock_guard lock(mutex_);
    entries_.clear();
    count_ = 0;
}

} // namespace quorvel

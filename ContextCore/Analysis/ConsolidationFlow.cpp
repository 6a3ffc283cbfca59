#include "ContextCore/Analysis/ConsolidationFlow.hpp"

#include <algorithm>

namespace quorvel::ConsolidationFlow {

std::vector<std::string> lines(
    std::span<const Item> items, std::size_t limit, const std::function<std::string(const Item&)>& clock)
{
    std::vector<const Item*> sorted;
    sorted.reserve(items.size());
    for (const Item& item : items)
        sorted.push_back(&item);
    std::ranges::stable_sort(sorted, {}, [](const Item* item) { return item->time; });

    std::vector<std::string> result;
    const Item* lastShown = nullptr;
    for (const Item* item : sorted) {
        if (lastShown && lastShown->contextKey == item->contextKey)
            continue;
        result.push_back(clock(*item) + " " + item->contextKey + " " + item->label);
        lastShown = item;
    }
    if (result.size() > limit)
        result.erase(result.begin(), result.end() - static_cast<std::ptrdiff_t>(limit));
    return result;
}

} // namespace quorvel::ConsolidationFlow

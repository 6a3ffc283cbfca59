#include "ContextCore/Day/ContextRowOrder.hpp"

#include <algorithm>
#include <set>

namespace quorvel {

std::optional<ContextRowOrder> ContextRowOrder::fromRawValue(std::string_view raw)
{
    for (const ContextRowOrder order : allCases()) {
        if (order.rawValue() == raw)
            return order;
    }
    return std::nullopt;
}

std::map<std::int64_t, Date> ContextRowOrder::lastEnds(const std::map<std::int64_t, std::vector<Date>>& activityEnds,
    std::span<const ProvisionalPiece> provisional, Date dayEnd)
{
    std::map<std::int64_t, Date> result;
    for (const auto& [context, ends] : activityEnds) {
        if (!ends.empty())
            result[context] = std::min(*std::max_element(ends.begin(), ends.end()), dayEnd);
    }
    for (const ProvisionalPiece& piece : provisional) {
        const auto [entry, inserted] = result.try_emplace(piece.contextID, piece.span.end);
        if (!inserted)
            entry->second = std::max(entry->second, piece.span.end);
    }
    return result;
}

std::vector<std::int64_t> ContextListing::mostRecentFirst(
    std::span<const std::int64_t> ids, const std::map<std::int64_t, Date>& latest)
{
    const std::set<std::int64_t> unique(ids.begin(), ids.end());
    std::vector<std::pair<Date, std::int64_t>> dated;
    dated.reserve(unique.size());
    for (const std::int64_t id : unique) {
        const auto entry = latest.find(id);
        dated.emplace_back(entry == latest.end() ? Date::distantPast() : entry->second, id);
    }
    std::sort(dated.begin(), dated.end(), std::greater<> {});
    std::vector<std::int64_t> result;
    result.reserve(dated.size());
    for (const auto& [date, id] : dated)
        result.push_back(id);
    return result;
}

std::vector<std::int64_t> ContextListing::ordered(
    std::span<const std::int64_t> ids, ContextRowOrder order, const std::map<std::int64_t, Date>& latest)
{
    if (order == ContextRowOrder::firstStarted)
        return { ids.begin(), ids.end() };
    return mostRecentFirst(ids, latest);
}

} // namespace quorvel

#include "SharedUI/Charts/StatsCardRow.hpp"

#include <algorithm>

namespace quorvel {

namespace {

double gaps(double spacing, std::size_t count)
{
    return spacing * static_cast<double>(std::max<std::size_t>(count, 1) - 1);
}

} // namespace

double StatsCardRow::naturalColumnWidth(std::span<const Card> cards) const
{
    double widest = 0;
    for (const Card& card : cards)
        widest = std::max(widest, card.idealSize().width);
    return std::max(widest, minColumnWidth);
}

std::optional<double> StatsCardRow::fittingColumnWidth(double width, std::span<const Card> cards) const
{
    if (cards.empty())
        return std::nullopt;
    const double share = (width - gaps(spacing, cards.size())) / static_cast<double>(cards.size());
    if (naturalColumnWidth(cards) <= share)
        return share;
    return std::nullopt;
}

Size StatsCardRow::size(std::optional<double> proposedWidth, std::span<const Card> cards) const
{
    const double width = proposedWidth.value_or(
        cards.empty() ? 0 : gaps(spacing, cards.size()) + naturalColumnWidth(cards) * static_cast<double>(cards.size()));
    double height = 0;
    if (const auto column = fittingColumnWidth(width, cards)) {
        for (const Card& card : cards)
            height = std::max(height, card.height(*column));
    } else {
        for (const Card& card : cards)
            height += card.height(width);
        height += gaps(spacing, cards.size());
    }
    return { width, height };
}

std::vector<Rect> StatsCardRow::place(const Rect& bounds, std::span<const Card> cards) const
{
    std::vector<Rect> frames;
    if (const auto column = fittingColumnWidth(bounds.width, cards)) {
        for (std::size_t index = 0; index < cards.size(); ++index) {
            frames.push_back({ bounds.x + static_cast<double>(index) * (*column + spacing), bounds.y, *column,
                cards[index].height(*column) });
        }
        return frames;
    }
    double top = bounds.y;
    for (const Card& card : cards) {
        const double height = card.height(bounds.width);
        frames.push_back({ bounds.x, top, bounds.width, height });
        top += height + spacing;
    }
    return frames;
}

} // namespace quorvel

#include "QuorvelHelper/StatusItem/MenuBarImageLayout.hpp"

#include <algorithm>
#include <cmath>

namespace quorvel::MenuBarImageLayout {

std::vector<Bar> markBars(const Rect& area)
{
    const double x = area.minX();
    const double y = area.minY();
    const Rect heads[] = { { x, y, 5, barHeight }, { x, y + 5, 5, barHeight }, { x, y + 10, 5, barHeight } };
    const Rect tracks[] = { { x, y, area.width - 3, barHeight }, { x, y + 5, 5, barHeight },
        { x, y + 10, area.width, barHeight } };
    std::vector<Bar> bars;
    for (int row = 0; row < 3; ++row) {
        bars.push_back({ tracks[row], false });
        bars.push_back({ heads[row], true });
    }
    return bars;
}

Dot dot(Point center)
{
    return { { center.x - 4.5, center.y - 4.5, 9, 9 }, { center.x - 3, center.y - 3, 6, 6 } };
}

MarkWithSymbol markWithSymbol(Size symbol, double pixelScale)
{
    const double scale = pixelScale > 0 ? pixelScale : 1;
    const double height = std::ceil(std::max(symbol.height, markSize.height) * 0.5) * 2;
    const double markY = std::round((height - markSize.height) * 0.5 * scale) / scale;
    const double symbolY = std::round((height - symbol.height) * 0.5 * scale) / scale;
    return { { symbol.width + symbolOffset, height }, { 0, markY, markSize.width, markSize.height },
        { symbolOffset, symbolY } };
}

OverBudgetBadge overBudgetBadge(Size text, bool withDot)
{
    const double width = std::max(std::ceil(10 + text.width), badgeMinimumWidth);
    const double e = withDot ? 1 : 0;
    OverBudgetBadge badge;
    badge.size = { width + e, badgeHeight + e };
    badge.capsule = { 0, e, width, badgeHeight };
    badge.textOrigin = { width / 2 - text.width / 2, e + badgeHeight / 2 - text.height / 2 };
    if (withDot)
        badge.dot = Point { width - 2, e + 2 };
    return badge;
}

StatusImage statusImage(const MenuBarAppearance& appearance)
{
    using Kind = MenuBarAppearance::Trailing::Kind;
    const bool hasSymbol = appearance.trailing.kind == Kind::pause || appearance.trailing.kind == Kind::warning;
    if (!appearance.showsMark)
        return hasSymbol ? StatusImage::symbol : StatusImage::none;
    if (appearance.dot == MenuBarAppearance::Dot::mark)
        return StatusImage::markWithDot;
    return hasSymbol ? StatusImage::markWithSymbol : StatusImage::mark;
}

TrayPicture trayPicture(const MenuBarAppearance& appearance, Size image, Size countText, Size badge)
{
    using Kind = TrayPicture::Kind;
    std::vector<std::pair<Kind, Size>> row;
    if (statusImage(appearance) != StatusImage::none)
        row.emplace_back(Kind::image, image);
    if (appearance.trailing.kind == MenuBarAppearance::Trailing::Kind::count) {
        if (appearance.trailing.highlighted) {
            row.emplace_back(Kind::badge, badge);
        } else {
            row.emplace_back(Kind::count, countText);
            if (appearance.dot == MenuBarAppearance::Dot::count)
                row.emplace_back(Kind::countDot, countDotSize);
        }
    }

    TrayPicture picture;
    for (const auto& [kind, size] : row)
        picture.size.height = std::max(picture.size.height, size.height);
    double x = 0;
    for (const auto& [kind, size] : row) {
        // The dot follows the count closely, as it would in the title.
        if (x > 0 && kind != Kind::countDot)
            x += trayGap;
        picture.pieces.push_back({ kind, { x, (picture.size.height - size.height) / 2, size.width, size.height } });
        x += size.width;
    }
    picture.size.width = x;
    return picture;
}

} // namespace quorvel::MenuBarImageLayout

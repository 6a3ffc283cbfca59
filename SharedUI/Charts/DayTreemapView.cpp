#include "SharedUI/Charts/DayTreemapView.hpp"

#include <algorithm>

#include "ContextCore/Day/FlowBarTotals.hpp"
#include "ContextCore/Records/ContextProductivity.hpp"
#include "ContextCore/Text/AppStrings.hpp"
#include "ContextCore/Text/LocalizedString.hpp"
#include "Foundation/NumberTextFormat.hpp"

namespace quorvel {

namespace {

bool contains(const Rect& frame, Point point)
{
    return point.x >= frame.minX() && point.x <= frame.maxX() && point.y >= frame.minY() && point.y <= frame.maxY();
}

} // namespace

DayTreemap::Layout DayTreemapView::layout(Size size) const
{
    return DayTreemap::layout(groups, size, headerHeight);
}

std::string DayTreemapView::groupTitle(const DayTreemap::GroupKey& key) const
{
    using Kind = DayTreemap::GroupKey::Kind;
    switch (key.kind()) {
    case Kind::project:
        if (project) {
            if (const auto record = project(*key.projectID()))
                return record->name;
        }
        return localizedString("projectChoiceNone", language);
    case Kind::noProject:
        return localizedString("projectChoiceNone", language);
    case Kind::noProjectUnproductive:
        return localizedString("treemapNoProjectUnproductive", language);
    case Kind::other:
        return localizedString("treemapOtherActivity", language);
    }
    return {};
}

std::string DayTreemapView::tileSubtitle(const DayTreemap::Tile& tile) const
{
    using Kind = DayTreemap::GroupKey::Kind;
    const std::string group = groupTitle(tile.groupKey);
    if (tile.groupKey.kind() != Kind::project && tile.groupKey.kind() != Kind::noProject)
        return group;
    const auto productivity = tile.entry.isUnproductive ? ContextProductivity::unproductive : ContextProductivity::productive;
    return group + " \u00B7 " + title(productivity, language);
}

DayTreemapView::Label DayTreemapView::label(const DayTreemap::Header& header) const
{
    Label label;
    label.frame = { header.frame.minX() + 1, header.frame.minY(), std::max(header.frame.width - 2, 0.0), headerHeight };
    label.title = groupTitle(header.group.key);
    if (const auto id = header.group.key.projectID(); id && project)
        label.badge = project(*id);
    label.time = FlowBarTotals::durationText(header.group.seconds(), language);
    return label;
}

bool DayTreemapView::labelShowsTime(const Label& label, double nameWidth, const TextMeasure& measure)
{
    return nameWidth + labelSpacing + measure(label.time, labelStyle) <= label.frame.width;
}

std::string DayTreemapView::tileTime(const DayTreemap::Tile& tile) const
{
    return FlowBarTotals::durationText(tile.entry.seconds, language);
}

std::optional<IconPicture> DayTreemapView::icon(const DayTreemap::Tile& tile) const
{
    if (!tile.entry.topItem)
        return std::nullopt;
    static const DaySnapshot none;
    IconPicture picture = IconPicture::of(*tile.entry.topItem, snapshot ? *snapshot : none);
    if (picture.kind == IconPicture::Kind::site)
        picture.scale = IconPicture::siteScaleInContexts;
    return picture;
}

std::optional<DayTreemap::Tile> DayTreemapView::tile(Point point, const DayTreemap::Layout& layout)
{
    const auto found = std::find_if(layout.tiles.begin(), layout.tiles.end(),
        [&](const DayTreemap::Tile& tile) { return contains(tile.frame, point); });
    if (found == layout.tiles.end())
        return std::nullopt;
    return *found;
}

std::optional<DayTreemap::Tile> DayTreemapView::hoveredTile(const DayTreemap::Layout& layout) const
{
    if (location)
        return tile(*location, layout);
    if (!previewHover)
        return std::nullopt;
    const auto found = std::find_if(layout.tiles.begin(), layout.tiles.end(),
        [&](const DayTreemap::Tile& tile) { return tile.id() == *previewHover; });
    if (found == layout.tiles.end())
        return std::nullopt;
    return *found;
}

std::string DayTreemapView::shareText(const DayTreemap::Tile& tile) const
{
    const double seconds = tile.entry.seconds;
    const double denominator = std::max(seconds, recordedSeconds);
    const double share = denominator > 0 ? seconds / denominator * 100 : 0;
    const std::string percent = NumberTextFormat::decimal(numberLocale, 1, 1).text(share);
    return localizedString(localized::treemapTileShare(tileTime(tile), percent), language);
}

DayTreemapView::Card DayTreemapView::card(const DayTreemap::Tile& tile, Size size) const
{
    const Point anchor = location.value_or(
        Point { tile.frame.minX() + tile.frame.width / 2, tile.frame.minY() + tile.frame.height / 2 });
    return {
        { std::min(anchor.x + cardOffset, size.width - cardRightRoom), std::min(anchor.y + cardOffset, size.height - cardBottomRoom) },
        tile.entry.title(language),
        tileSubtitle(tile),
        shareText(tile),
    };
}

void DayTreemapView::click(Point point, const DayTreemap::Layout& layout) const
{
    if (!onPick)
        return;
    const auto picked = tile(point, layout);
    onPick(picked ? picked->entry.contextID : std::nullopt);
}

std::vector<StatsLegend::Item> DayTreemapView::legendItems(AppLanguage::Resolved language)
{
    auto items = StatsLegend::softProductivityItems(language);
    items.push_back({ localizedString("treemapLegendOther", language), { StatsLegend::Swatch::square(ColorToken::neutralFill) } });
    return items;
}

} // namespace quorvel

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ContextCore/Day/DaySnapshot.hpp"
#include "ContextCore/Day/DayTreemap.hpp"
#include "ContextCore/Records/ProjectRecord.hpp"
#include "Foundation/Geometry.hpp"
#include "SharedUI/Charts/StatsLegend.hpp"
#include "SharedUI/Icons/IconPicture.hpp"
#include "SharedUI/Theme/TextStyle.hpp"

namespace quorvel {

// Where a day's recorded time went: the day's groups as labelled boxes of tiles, one per context,
// areas in proportion to seconds. The pointer over a tile outlines it and shows a card with its
// title, group, time and share of the recorded day; every click picks the context under it (none
// off the tiles and on the time of no context).
struct DayTreemapView {
    using ProjectLookup = std::function<std::optional<ProjectRecord>(std::int64_t)>;

    std::vector<DayTreemap::Group> groups;
    std::shared_ptr<const DaySnapshot> snapshot; // the day's apps and sites for the tiles' icons
    double recordedSeconds = 0; // the share's denominator
    ProjectLookup project;
    std::function<void(std::optional<std::int64_t>)> onPick;
    AppLanguage::Resolved language = AppLanguage::Resolved::english;
    std::string numberLocale = "en_US"; // the share's number format: the system's, not the app's
    std::optional<std::int64_t> previewHover; // a tile shown as hovered while the pointer is away
    std::optional<Point> location; // the pointer, in the view's coordinates

    static constexpr double headerHeight = 16;
    static constexpr double labelSpacing = 4;
    static constexpr TextStyle labelStyle = TextStyle::subheadlineSemibold;
    static constexpr double cardWidth = 240;
    static constexpr double cardPaddingX = 8;
    static constexpr double cardPaddingY = 6;
    static constexpr double cardLineSpacing = 2;
    static constexpr double cardOffset = 12; // right of and below the pointer
    static constexpr double cardRightRoom = 242;
    static constexpr double cardBottomRoom = 72;
    static constexpr double cardCornerRadius = 8;

    // A group's label in the strip at the top of its box.
    struct Label {
        Rect frame; // one line
        std::string title;
        std::optional<ProjectRecord> badge; // a known project, drawn as its badge
        std::string time;
    };
    // The card of the hovered tile: three lines over a 240-point surface.
    struct Card {
        Point origin;
        std::string title; // semibold
        std::string subtitle; // secondary
        std::string share; // time and share of the recorded day
    };

    DayTreemap::Layout layout(Size size) const;

    std::string groupTitle(const DayTreemap::GroupKey& key) const;
    // "Project · Productive" for project and no-project tiles, the group title alone otherwise.
    std::string tileSubtitle(const DayTreemap::Tile& tile) const;
    Label label(const DayTreemap::Header& header) const;
    // Whether the label's time fits beside its name of that width.
    static bool labelShowsTime(const Label& label, double nameWidth, const TextMeasure& measure);
    std::string tileTime(const DayTreemap::Tile& tile) const;
    std::optional<IconPicture> icon(const DayTreemap::Tile& tile) const;

    // The first tile whose frame holds the point.
    static std::optional<DayTreemap::Tile> tile(Point point, const DayTreemap::Layout& layout);
    // The tile under the pointer, or while it is away the previewed one.
    std::optional<DayTreemap::Tile> hoveredTile(const DayTreemap::Layout& layout) const;
    std::string shareText(const DayTreemap::Tile& tile) const;
    Card card(const DayTreemap::Tile& tile, Size size) const;

    // A click at a point: calls onPick once with the tile's context, or none.
    void click(Point point, const DayTreemap::Layout& layout) const;

    // The card's legend: productive, unproductive, then the time of no context.
    static std::vector<StatsLegend::Item> legendItems(AppLanguage::Resolved language);
};

} // namespace quorvel

#pragma once

#include <optional>
#include <vector>

#include "CapturePolicy/MenuBarAppearance.hpp"
#include "Foundation/Geometry.hpp"

namespace quorvel {

// Where the helper's tray pictures put their strokes, in points with y growing downwards: the
// mark (three bars, each a faint track with a solid head), the red dot with the transparent ring
// it punches, the mark beside a symbol, and the count on a yellow capsule. Painting follows these
// figures; nothing here draws.
namespace MenuBarImageLayout {

inline constexpr double barHeight = 4;
inline constexpr double barRadius = 1.2;
inline constexpr double faintAlpha = 0.3;

struct Bar {
    Rect rect;
    bool isHead = false; // the solid head; the track is faint

    friend bool operator==(const Bar&, const Bar&) = default;
};

// The bars of the mark in `area`, in painting order: each row's track, then its head.
std::vector<Bar> markBars(const Rect& area);

struct Dot {
    Rect cleared; // the ring punched transparent around the dot
    Rect filled; // the red dot

    friend bool operator==(const Dot&, const Dot&) = default;
};

Dot dot(Point center);

inline constexpr Size markSize { 16, 14 };
inline constexpr Size countDotSize { 7, 6 };
inline constexpr Point countDotCenter { 4, 3 };
inline constexpr Size markWithDotSize { 17, 15 };
inline constexpr Rect markWithDotMark { 0, 1, 16, 14 };
inline constexpr Point markWithDotCenter { 14, 3 };
// The symbol starts this far after the mark's left edge.
inline constexpr double symbolOffset = 20;

struct MarkWithSymbol {
    Size size;
    Rect mark;
    Point symbolOrigin;

    friend bool operator==(const MarkWithSymbol&, const MarkWithSymbol&) = default;
};

// The mark followed by a symbol of the given size, both centred on whole device pixels at
// `pixelScale` device pixels per point.
MarkWithSymbol markWithSymbol(Size symbol, double pixelScale);

inline constexpr double badgeHeight = 16;
inline constexpr double badgeMinimumWidth = 18;

struct OverBudgetBadge {
    Size size;
    Rect capsule; // corner radius half its height
    Point textOrigin; // the top left of the count's text box
    std::optional<Point> dot; // the red dot's centre, when shown

    friend bool operator==(const OverBudgetBadge&, const OverBudgetBadge&) = default;
};

// The count on a yellow capsule for a count text of the given size, with room for the dot.
OverBudgetBadge overBudgetBadge(Size text, bool withDot);

// The picture in front of the count.
enum class StatusImage {
    none,
    mark,
    markWithDot, // the red dot on the mark; a symbol gives way to it
    markWithSymbol,
    symbol, // the pause or warning symbol alone
};

StatusImage statusImage(const MenuBarAppearance& appearance);

// The one tray picture: what would stand in the menu bar, left to right and centred on one
// line (the picture, then the plain count or the badge, then the dot after a plain count).
struct TrayPicture {
    enum class Kind { image, count, badge, countDot };
    struct Piece {
        Kind kind = Kind::image;
        Rect frame;

        friend bool operator==(const Piece&, const Piece&) = default;
    };

    Size size;
    std::vector<Piece> pieces;

    friend bool operator==(const TrayPicture&, const TrayPicture&) = default;
};

// The pieces for the appearance, given the size of its picture (see statusImage), of its plain
// count text and of its badge.
inline constexpr double trayGap = 3;
TrayPicture trayPicture(const MenuBarAppearance& appearance, Size image, Size countText, Size badge);

} // namespace MenuBarImageLayout

} // namespace quorvel

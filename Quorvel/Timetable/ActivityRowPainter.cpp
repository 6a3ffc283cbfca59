#include "Quorvel/Timetable/ActivityRowPainter.hpp"

#include <QPainter>

#include "SharedUI/Contexts/ContextFillPainter.hpp"
#include "SharedUI/Theme/SystemColors.hpp"

namespace quorvel::ActivityRowPainter {
namespace {

QRectF qRect(const Rect& rect)
{
    return { rect.x, rect.y, rect.width, rect.height };
}

} // namespace

Rgba color(ActivityRow::BarColor color)
{
    using Kind = ActivityRow::BarColor::Kind;
    switch (color.kind) {
    case Kind::context:
        return SystemColors::contextColor(color.slot);
    case Kind::productive:
        return SystemColors::color(SystemColor::green);
    case Kind::unproductive:
        return SystemColors::color(SystemColor::pink);
    case Kind::gray:
        break;
    }
    return SystemColors::color(SystemColor::gray);
}

void paint(QPainter& painter, const ActivityRow& row)
{
    for (const auto lane : ActivityRow::lanes) {
        for (const auto& bar : row.bars(lane)) {
            ContextFillPainter::paint(painter, qRect(bar.frame),
                ContextFill { color(bar.style.color), bar.style.isHatched, 1, ActivityRow::hatchBase, bar.style.opacity });
        }
        for (const auto& outline : row.outlines(lane)) {
            ContextFillPainter::paint(painter, qRect(outline.frame),
                ProvisionalFill { color(outline.color), 1, ActivityRow::outlineWidth,
                    { ActivityRow::outlineDash.begin(), ActivityRow::outlineDash.end() } });
        }
    }
}

} // namespace quorvel::ActivityRowPainter

#include "SharedUI/Contexts/ContextNameLine.hpp"

#include <algorithm>

#include "SharedUI/Contexts/ContextMarks.hpp"

namespace quorvel {

ContextNameLine ContextNameLine::make(
    Rect frame, Marks marks, Style style, const std::function<double(double room)>& shownWidth)
{
    ContextNameLine line;
    const auto square = [&](double x, double side) {
        return Rect { x, frame.y + (frame.height - side) / 2, side, side };
    };
    double x = frame.x;
    if (marks.detected) {
        line.marks.push_back({ Mark::detected, square(x, style.markSize) });
        x += style.markSize + style.spacing;
    }
    double trailing = 0; // what the marks after the name need
    if (marks.pinned)
        trailing += style.spacing + style.markSize;
    if (marks.flagged)
        trailing += style.spacing + style.flagSize;
    line.nameRoom = std::max(frame.maxX() - x - trailing, 0.0);
    line.name = { x, frame.y, std::clamp(shownWidth(line.nameRoom), 0.0, line.nameRoom), frame.height };

    x = line.name.maxX();
    if (marks.pinned) {
        line.marks.push_back({ Mark::pinned, square(x + style.spacing, style.markSize) });
        x += style.spacing + style.markSize;
    }
    if (marks.flagged)
        line.marks.push_back({ Mark::flag, square(x + style.spacing, style.flagSize) });
    return line;
}

std::optional<ContextNameLine::Mark> ContextNameLine::markAt(Point point) const
{
    for (const Placed& placed : marks) {
        const Rect& frame = placed.frame;
        if (point.x >= frame.minX() && point.x < frame.maxX() && point.y >= frame.minY() && point.y < frame.maxY())
            return placed.mark;
    }
    return std::nullopt;
}

namespace {

    // The context mark a mark is; none for the flag, which has texts of its own.
    std::optional<ContextMarkKind> kindOf(ContextNameLine::Mark mark)
    {
        switch (mark) {
        case ContextNameLine::Mark::detected:
            return ContextMarkKind::detected;
        case ContextNameLine::Mark::pinned:
            return ContextMarkKind::pinned;
        case ContextNameLine::Mark::flag:
            break;
        }
        return std::nullopt;
    }

} // namespace

std::string ContextNameLine::help(Mark mark, AppLanguage::Resolved language)
{
    const auto kind = kindOf(mark);
    return kind ? ContextMarks::help(*kind, language) : ContextMarks::flagHelp(language);
}

std::string ContextNameLine::accessibleName(Mark mark, AppLanguage::Resolved language)
{
    const auto kind = kindOf(mark);
    return kind ? ContextMarks::accessibilityLabel(*kind, language) : ContextMarks::flagHelp(language);
}

} // namespace quorvel

#include "Quorvel/Day/DayNavigationControl.hpp"

#include "ContextCore/Text/LocalizedString.hpp"

namespace quorvel {

DayNavigationControl::DayNavigationControl(std::string nowTitle, std::function<void(UsageEvent::Control)> trackClick,
    Actions actions, AppLanguage::Resolved language)
    : nowTitle_(std::move(nowTitle))
    , trackClick_(std::move(trackClick))
    , actions_(std::move(actions))
    , language_(language)
{
}

std::string DayNavigationControl::accessibilityLabel(Segment segment) const
{
    switch (segment) {
    case Segment::previous:
        return localizedString("dayNavigationPrevious", language_);
    case Segment::next:
        return localizedString("dayNavigationNext", language_);
    case Segment::now:
        break;
    }
    return nowTitle_;
}

Rect DayNavigationControl::frame(Segment segment)
{
    switch (segment) {
    case Segment::previous:
        return { 0, 0, chevronWidth, height };
    case Segment::next:
        return { chevronWidth, 0, chevronWidth, height };
    case Segment::now:
        break;
    }
    return { 2 * chevronWidth + gap, 0, titleWidth, height };
}

std::array<Rect, 2> DayNavigationControl::capsules()
{
    return { Rect { 0, 0, 2 * chevronWidth, height }, frame(Segment::now) };
}

std::optional<DayNavigationControl::Segment> DayNavigationControl::segmentAt(Point point)
{
    for (const Segment segment : segments) {
        const Rect box = frame(segment);
        if (point.x >= box.minX() && point.x < box.maxX() && point.y >= box.minY() && point.y < box.maxY())
            return segment;
    }
    return std::nullopt;
}

std::optional<std::string> DayNavigationControl::symbol(Segment segment)
{
    switch (segment) {
    case Segment::previous:
        return "chevron.left";
    case Segment::next:
        return "chevron.right";
    case Segment::now:
        break;
    }
    return std::nullopt;
}

double DayNavigationControl::fillOpacity(Segment segment) const
{
    if (pressed_ == segment)
        return 0.16;
    return hovered_ == segment ? 0.08 : 0;
}

bool DayNavigationControl::hover(std::optional<Point> point)
{
    const auto segment = point ? segmentAt(*point) : std::nullopt;
    if (segment == hovered_)
        return false;
    hovered_ = segment;
    return true;
}

void DayNavigationControl::press(Point point)
{
    pressed_ = segmentAt(point);
}

void DayNavigationControl::release(Point point)
{
    const auto pressed = std::exchange(pressed_, std::nullopt);
    if (pressed && segmentAt(point) == pressed)
        click(*pressed);
}

void DayNavigationControl::click(Segment segment)
{
    const auto [control, action] = [&]() -> std::pair<UsageEvent::Control, const std::function<void()>&> {
        switch (segment) {
        case Segment::previous:
            return { UsageEvent::Control::dayPrevious, actions_.onPrevious };
        case Segment::next:
            return { UsageEvent::Control::dayNext, actions_.onNext };
        case Segment::now:
            break;
        }
        return { UsageEvent::Control::dayNow, actions_.onNow };
    }();
    if (trackClick_)
        trackClick_(control);
    if (action)
        action();
}

} // namespace quorvel

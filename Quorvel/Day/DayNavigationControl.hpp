#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "AppSupport/Usage/UsageEvent.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/Geometry.hpp"

namespace quorvel {

// The day header's previous / now / next buttons: the two chevrons share one capsule, the title
// button has its own, 8 points to their right. A click records its usage control, then calls the
// owner's action. A segment is tinted while the pointer is over it, darker while it is held. For
// assistive technology the chevrons are named in the app language, the title by itself.
// Points, origin at the control's top left.
class DayNavigationControl {
public:
    enum class Segment { previous, now, next };

    static constexpr double height = 36;
    static constexpr double chevronWidth = 40;
    static constexpr double titleWidth = 62;
    static constexpr double gap = 8;
    static constexpr double symbolSize = 13;
    static constexpr double capsuleOpacity = 0.06;
    static constexpr std::array<Segment, 3> segments { Segment::previous, Segment::now, Segment::next };

    struct Actions {
        std::function<void()> onPrevious;
        std::function<void()> onNow;
        std::function<void()> onNext;
    };

    DayNavigationControl(std::string nowTitle, std::function<void(UsageEvent::Control)> trackClick, Actions actions,
        AppLanguage::Resolved language = AppLanguage::Resolved::english);

    const std::string& nowTitle() const { return nowTitle_; }
    // "dayNavigationPrevious" and "dayNavigationNext" in the language; the title for the middle.
    std::string accessibilityLabel(Segment segment) const;
    static Size size() { return { 2 * chevronWidth + gap + titleWidth, height }; }
    static Rect frame(Segment segment);
    // The chevron pair's capsule, then the title's.
    static std::array<Rect, 2> capsules();
    static std::optional<Segment> segmentAt(Point point);
    // "chevron.left", "chevron.right"; none for the title.
    static std::optional<std::string> symbol(Segment segment);

    // The primary colour's opacity behind a segment: 0.16 held, 0.08 hovered, else 0.
    double fillOpacity(Segment segment) const;
    // Whether the hover changed.
    bool hover(std::optional<Point> point);
    void press(Point point);
    // A release over the segment that was pressed clicks it.
    void release(Point point);
    // Records the segment's click, then calls its action.
    void click(Segment segment);

private:
    std::string nowTitle_;
    std::function<void(UsageEvent::Control)> trackClick_;
    Actions actions_;
    AppLanguage::Resolved language_;
    std::optional<Segment> hovered_;
    std::optional<Segment> pressed_;
};

} // namespace quorvel

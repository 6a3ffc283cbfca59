#include "Platform/X11/ScreenMask.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "Foundation/Text.hpp"

namespace quorvel {
namespace {

bool overlaps(const Rect& first, const Rect& second)
{
    return first.x < second.x + second.width && second.x < first.x + first.width && first.y < second.y + second.height
        && second.y < first.y + first.height;
}

// Appends the parts of `area` that `cover` leaves: at most four rectangles.
void appendUncovered(const PixelRect& area, const PixelRect& cover, std::vector<PixelRect>& parts)
{
    const int left = std::max(area.x, cover.x);
    const int right = std::min(area.x + area.width, cover.x + cover.width);
    const int top = std::max(area.y, cover.y);
    const int bottom = std::min(area.y + area.height, cover.y + cover.height);
    if (right <= left || bottom <= top) {
        parts.push_back(area);
        return;
    }
    if (top > area.y)
        parts.push_back({ area.x, area.y, area.width, top - area.y });
    if (bottom < area.y + area.height)
        parts.push_back({ area.x, bottom, area.width, area.y + area.height - bottom });
    if (left > area.x)
        parts.push_back({ area.x, top, left - area.x, bottom - top });
    if (right < area.x + area.width)
        parts.push_back({ right, top, area.x + area.width - right, bottom - top });
}

// Whether a window tells its app only through the windows it is tied to.
bool isTiedByOthers(const StackedWindow& window)
{
    return !window.isManaged || !window.appID;
}

// Whether the window belongs with the managed window that tells its app.
bool isTied(const StackedWindow& window, const StackedWindow& owner)
{
    return (window.transientFor && *window.transientFor == owner.id)
        || (window.leader && (*window.leader == owner.id || owner.leader == window.leader))
        || (window.client != 0 && window.client == owner.client) || (window.pid != 0 && window.pid == owner.pid);
}

// Which windows are painted over (see ScreenMask).
std::vector<bool> hiddenWindows(const std::vector<StackedWindow>& windows, const ContentFilter& filter)
{
    std::set<std::string, std::less<>> excludedApps;
    for (const std::string& appID : filter.excludedAppIDs)
        excludedApps.insert(lowercased(appID));
    const auto isExcluded
        = [&](const std::optional<std::string>& appID) { return appID && excludedApps.contains(lowercased(*appID)); };
    std::vector<bool> hidden(windows.size(), false);
    std::vector<std::size_t> untied;
    for (std::size_t index = 0; index < windows.size(); ++index) {
        const StackedWindow& window = windows[index];
        if (!window.isShown || filter.exceptedWindows.contains(window.id))
            continue;
        bool excluded = isExcluded(window.appID);
        if (isTiedByOthers(window)) {
            bool tied = false;
            for (const StackedWindow& owner : windows) {
                if (owner.isManaged && owner.appID && isTied(window, owner)) {
                    tied = true;
                    excluded = excluded || isExcluded(owner.appID);
                }
            }
            if (!tied)
                untied.push_back(index);
        }
        hidden[index] = excluded;
    }
    const std::vector<bool> owned = hidden;
    for (const std::size_t index : untied) {
        for (std::size_t other = 0; other < windows.size() && !hidden[index]; ++other)
            hidden[index] = owned[other] && overlaps(windows[index].frame, windows[other].frame);
    }
    return hidden;
}

// The part of `rect` inside `bounds`; none when they do not meet.
std::optional<Rect> intersection(const Rect& rect, const Rect& bounds)
{
    const double left = std::max(rect.x, bounds.x);
    const double top = std::max(rect.y, bounds.y);
    const double right = std::min(rect.x + rect.width, bounds.x + bounds.width);
    const double bottom = std::min(rect.y + rect.height, bounds.y + bounds.height);
    if (right <= left || bottom <= top)
        return std::nullopt;
    return Rect { left, top, right - left, bottom - top };
}

// The pixels of the monitor that a shown window covers with opaque pixels of its own: nothing of
// one with alpha or an opacity below full, only the bounding region of a shaped one, only the window's own area without
// its shadow's margin when it has one or when the window manager's frame has alpha, and
// otherwise the whole frame. Pixels covered in part (at fractional edges) do not count.
std::vector<PixelRect> opaqueParts(const StackedWindow& window, const PixelRect& monitor)
{
    if (!window.isShown || window.hasAlpha || window.isTranslucent)
        return {};
    Rect area = window.frame;
    if (window.frameHasAlpha || window.shape || !window.shadowMargin.isEmpty()) {
        const Rect client = window.clientFrame.isEmpty() ? window.frame : window.clientFrame;
        const FrameMargin& margin = window.shadowMargin;
        area = { client.x + margin.left, client.y + margin.top, client.width - margin.left - margin.right,
            client.height - margin.top - margin.bottom };
    }
    std::vector<PixelRect> parts;
    const auto add = [&](const std::optional<Rect>& part) {
        if (!part)
            return;
        const double left = std::ceil(part->x), top = std::ceil(part->y);
        const double right = std::floor(part->x + part->width), bottom = std::floor(part->y + part->height);
        if (right > left && bottom > top)
            if (const PixelRect pixels = pixelsInside({ left, top, right - left, bottom - top }, monitor); !pixels.isEmpty())
                parts.push_back(pixels);
    };
    if (window.shape) {
        for (const Rect& part : *window.shape)
            add(intersection(part, area));
    } else {
        add(area);
    }
    return parts;
}

} // namespace

PixelRect pixelsInside(const Rect& frame, const PixelRect& area)
{
    const int left = std::max(area.x, static_cast<int>(std::floor(frame.x)));
    const int top = std::max(area.y, static_cast<int>(std::floor(frame.y)));
    const int right = std::min(area.x + area.width, static_cast<int>(std::ceil(frame.x + frame.width)));
    const int bottom = std::min(area.y + area.height, static_cast<int>(std::ceil(frame.y + frame.height)));
    if (right <= left || bottom <= top)
        return {};
    return { left - area.x, top - area.y, right - left, bottom - top };
}

ScreenMask::ScreenMask(const std::vector<StackedWindow>& windows, const ContentFilter& filter, const PixelRect& monitor)
{
    const std::vector<bool> hidden = hiddenWindows(windows, filter);
    std::vector<std::vector<PixelRect>> opaque(windows.size());
    for (std::size_t index = 0; index < windows.size(); ++index)
        opaque[index] = opaqueParts(windows[index], monitor);
    std::vector<PixelRect> parts;
    std::vector<PixelRect> remaining;
    for (std::size_t index = 0; index < windows.size(); ++index) {
        if (!hidden[index])
            continue;
        parts.assign(1, pixelsInside(windows[index].frame, monitor));
        for (std::size_t above = index + 1; above < windows.size() && !parts.empty(); ++above) {
            for (const PixelRect& cover : opaque[above]) {
                remaining.clear();
                for (const PixelRect& part : parts)
                    appendUncovered(part, cover, remaining);
                parts.swap(remaining);
            }
        }
        for (const PixelRect& part : parts) {
            if (!part.isEmpty())
                areas_.push_back(part);
        }
    }
}

void ScreenMask::paint(const PixelSpan& image, std::uint32_t color) const
{
    const std::uint8_t pixel[PixelImage::bytesPerPixel] = { static_cast<std::uint8_t>(color & 0xFF),
        static_cast<std::uint8_t>((color >> 8) & 0xFF), static_cast<std::uint8_t>((color >> 16) & 0xFF), 0xFF };
    std::vector<std::uint8_t> row;
    for (const PixelRect& area : areas_) {
        const int left = std::max(area.x, 0);
        const int right = std::min(area.x + area.width, image.width);
        if (right <= left)
            continue;
        row.resize(static_cast<std::size_t>(right - left) * PixelImage::bytesPerPixel);
        for (std::size_t offset = 0; offset < row.size(); offset += PixelImage::bytesPerPixel)
            std::memcpy(&row[offset], pixel, PixelImage::bytesPerPixel);
        for (int y = std::max(area.y, 0); y < std::min(area.y + area.height, image.height); ++y)
            std::memcpy(image.bgra + static_cast<std::size_t>(y) * image.bytesPerRow()
                    + static_cast<std::size_t>(left) * PixelImage::bytesPerPixel,
                row.data(), row.size());
    }
}

} // namespace quorvel

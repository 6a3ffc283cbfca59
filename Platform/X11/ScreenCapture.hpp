#pragma once

#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>

#include "Platform/X11/DesktopProbe.hpp"
#include "Platform/Media/PixelImage.hpp"

namespace quorvel {

// A screenshot could not be taken (no display, the server refused the image).
class ScreenCaptureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What one screenshot shows: one monitor, without the windows of the excluded apps (painted
// over, with their window-manager frames, and with the menus, pop-ups and tooltips that belong to
// them) unless a window is excepted by its id.
struct ContentFilter {
    DisplayMonitor display;
    std::set<std::string> excludedAppIDs; // matched ignoring letter case
    std::set<std::uint32_t> exceptedWindows; // DesktopWindow::id

    bool operator==(const ContentFilter&) const = default;
};

// The size of a screenshot of a monitor: 1080 pixels high, the width scaled alike (halves
// rounded away from zero) and raised by one when odd. 1920x1080 gives 1920x1080, 1440x900 and
// 2560x1600 give 1728x1080.
struct ScreenshotSize {
    int width = 0;
    int height = 0;

    static ScreenshotSize forDisplay(int width, int height);
    bool operator==(const ScreenshotSize&) const = default;
};

// Takes screenshots of the desktop with the mouse cursor drawn in.
class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;

    // The monitor of `filter` scaled to ScreenshotSize::forDisplay, excluded windows filled with
    // one flat colour except where a shown window stacked above covers them, into `image`: it
    // takes the screenshot's size, and its memory is reused when it has that size already, every
    // pixel written anew. Throws ScreenCaptureError (`image` is then left in any state).
    virtual void captureInto(const ContentFilter& filter, PixelImage& image) = 0;

    // The same into a new picture.
    PixelImage capture(const ContentFilter& filter)
    {
        PixelImage image;
        captureInto(filter, image);
        return image;
    }
};

} // namespace quorvel

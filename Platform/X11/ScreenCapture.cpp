#include "Platform/X11/ScreenCapture.hpp"

#include <cmath>

namespace quorvel {

ScreenshotSize ScreenshotSize::forDisplay(int width, int height)
{
    constexpr int screenshotHeight = 1080;
    if (width <= 0 || height <= 0)
        return {};
    auto scaledWidth = static_cast<int>(std::lround(static_cast<double>(width) * screenshotHeight / height));
    if (scaledWidth % 2 != 0)
        ++scaledWidth;
    return { scaledWidth, screenshotHeight };
}

} // namespace quorvel

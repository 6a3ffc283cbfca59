#include "Quorvel/Timetable/TimetableViewport.hpp"

#include <cmath>

namespace quorvel {

void TimetableViewport::scroll(double x)
{
    if (std::abs(x - origin_.x) < 1)
        pendingX_.reset();
    else
        pendingX_ = x;
    if (scrollRequest)
        scrollRequest({ x, origin_.y });
}

void TimetableViewport::updateOrigin(Point origin)
{
    if (std::abs(origin.x - origin_.x) >= 1)
        pendingX_.reset();
    origin_ = origin;
}

bool TimetableViewport::updateSize(double width, double height)
{
    height_ = height;
    if (width == width_)
        return false;
    width_ = width;
    return true;
}

void TimetableViewport::contentSizeChanged()
{
    if (pendingX_ && scrollRequest)
        scrollRequest({ *pendingX_, origin_.y });
}

} // namespace quorvel

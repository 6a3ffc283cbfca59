#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "Foundation/Geometry.hpp"

namespace quorvel {

class X11Display;

// What a program writes on its own X11 windows for the window manager and its other programs:
// their WM_CLASS, and the area of a window that floating windows keep clear of (the main window's
// inspector header, which the helper's nudge does not cover).
class X11WindowMarks {
public:
    // Four CARDINALs for each area: x, y, width and height in the window's coordinates, pixels (x
    // and y as 32-bit two's complement).
    static constexpr const char* keepClearProperty = "_QUORVEL_KEEP_CLEAR";

    // Connects to `display` (none: $DISPLAY). Throws std::runtime_error when it cannot.
    explicit X11WindowMarks(const std::optional<std::string>& display = std::nullopt);
    ~X11WindowMarks();
    X11WindowMarks(const X11WindowMarks&) = delete;
    X11WindowMarks& operator=(const X11WindowMarks&) = delete;

    // The window's WM_CLASS: its instance and class names.
    void setClass(std::uint32_t window, const std::string& instance, const std::string& className) const;
    // Marks the areas, replacing earlier ones; none removes the mark.
    void setKeepClear(std::uint32_t window, std::span<const Rect> areas) const;

private:
    std::unique_ptr<X11Display> display_;
};

} // namespace quorvel

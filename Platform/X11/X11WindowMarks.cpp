#include "Platform/X11/X11WindowMarks.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Platform/X11/X11Display.hpp"

namespace quorvel {

X11WindowMarks::X11WindowMarks(const std::optional<std::string>& display)
    : display_(std::make_unique<X11Display>(display))
{
}

X11WindowMarks::~X11WindowMarks() = default;

void X11WindowMarks::setClass(std::uint32_t window, const std::string& instance, const std::string& className) const
{
    // Both names, each ended by a NUL (ICCCM 4.1.2.5).
    std::string value = instance;
    value.push_back('\0');
    value += className;
    value.push_back('\0');
    xcb_change_property(display_->connection(), XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
        static_cast<std::uint32_t>(value.size()), value.data());
    xcb_flush(display_->connection());
}

void X11WindowMarks::setKeepClear(std::uint32_t window, std::span<const Rect> areas) const
{
    const xcb_atom_t property = display_->atom(keepClearProperty);
    if (areas.empty()) {
        xcb_delete_property(display_->connection(), window, property);
    } else {
        const auto signedPixels = [](double value) {
            return static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(value)));
        };
        const auto pixels = [](double value) { return static_cast<std::uint32_t>(std::lround(std::max(value, 0.0))); };
        std::vector<std::uint32_t> values;
        for (const Rect& area : areas)
            values.insert(values.end(), { signedPixels(area.x), signedPixels(area.y), pixels(area.width), pixels(area.height) });
        xcb_change_property(display_->connection(), XCB_PROP_MODE_REPLACE, window, property, XCB_ATOM_CARDINAL, 32,
            static_cast<std::uint32_t>(values.size()), values.data());
    }
    xcb_flush(display_->connection());
}

} // namespace quorvel

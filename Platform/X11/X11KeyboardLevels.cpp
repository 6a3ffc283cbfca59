#include "Platform/X11/X11KeyboardLevels.hpp"

#include "Platform/X11/X11Display.hpp"

namespace quorvel {

X11KeyboardLevels::X11KeyboardLevels(const std::optional<std::string>& display)
    : display_(std::make_unique<X11Display>(display))
{
}

X11KeyboardLevels::~X11KeyboardLevels() = default;

std::optional<std::uint32_t> X11KeyboardLevels::unshiftedKeysym(std::uint32_t keycode)
{
    xcb_connection_t* connection = display_->connection();
    const xcb_setup_t* setup = xcb_get_setup(connection);
    if (keycode < setup->min_keycode || keycode > setup->max_keycode)
        return std::nullopt;
    xcb_generic_error_t* error = nullptr;
    const auto mapping = xcbReply(xcb_get_keyboard_mapping_reply(connection,
                                      xcb_get_keyboard_mapping(connection, static_cast<xcb_keycode_t>(keycode), 1), &error),
        error);
    // The first column is the first group's first level.
    if (!mapping || mapping->keysyms_per_keycode == 0)
        return std::nullopt;
    const xcb_keysym_t keysym = xcb_get_keyboard_mapping_keysyms(mapping.get())[0];
    return keysym == 0 ? std::nullopt : std::optional<std::uint32_t>(keysym);
}

} // namespace quorvel

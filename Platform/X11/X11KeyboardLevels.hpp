#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/X11/KeyboardLevels.hpp"

namespace quorvel {

class X11Display;

// The keyboard mapping of an X display, asked afresh for each key so that a change of layout
// counts at once. The keycode is the X keycode a key event carries.
class X11KeyboardLevels final : public KeyboardLevels {
public:
    // Connects to `display` (none: $DISPLAY). Throws std::runtime_error when it cannot.
    explicit X11KeyboardLevels(const std::optional<std::string>& display);
    ~X11KeyboardLevels() override;
    X11KeyboardLevels(const X11KeyboardLevels&) = delete;
    X11KeyboardLevels& operator=(const X11KeyboardLevels&) = delete;

    std::optional<std::uint32_t> unshiftedKeysym(std::uint32_t keycode) override;

private:
    std::unique_ptr<X11Display> display_;
};

} // namespace quorvel

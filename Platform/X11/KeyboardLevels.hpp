#pragma once

#include <cstdint>
#include <optional>

namespace quorvel {

// What the keyboard's current layout gives for a key. Tests of its users hand in a double.
class KeyboardLevels {
public:
    virtual ~KeyboardLevels() = default;

    // The keysym at the key's first shift level (the unshifted symbol: "1" for the key that gives
    // "!" with Shift), read from the layout in effect now; none when the key has none or the
    // display cannot be asked.
    virtual std::optional<std::uint32_t> unshiftedKeysym(std::uint32_t keycode) = 0;
};

} // namespace quorvel

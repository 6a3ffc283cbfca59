#pragma once

#include <cstdint>

namespace quorvel {

// A key combination that reaches this program whichever window has the keyboard.
struct HotKeyCombination {
    std::uint32_t keysym = 0; // the X keysym of the key, "f" as 0x66
    bool control = false;
    bool alt = false;
    bool shift = false;
    bool super = false;

    friend bool operator==(const HotKeyCombination&, const HotKeyCombination&) = default;
};

// One system-wide hot key of the program. Tests of its users hand in a double.
class GlobalHotKey {
public:
    virtual ~GlobalHotKey() = default;

    // Takes the combination in place of any earlier one; false when the desktop refuses it (for
    // example because another program holds it), and then no combination is held.
    virtual bool grab(const HotKeyCombination& combination) = 0;
    // Lets the combination go; nothing when none is held.
    virtual void release() = 0;
};

} // namespace quorvel

#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quorvel {

// A key combination: a virtual key code (the ANSI layout numbering: 0 = A, 3 = F, 15 = R, 18 =
// digit 1, 123 = left arrow …) and a modifier set. Stored as "keyCode,modifiers"; no shortcut as "".
struct GlobalShortcut {
    // A bit set; other bits may occur in stored values, stay there and mean nothing.
    struct Modifiers {
        std::int64_t rawValue = 0;

        static constexpr std::int64_t control = 1;
        static constexpr std::int64_t option = 2;
        static constexpr std::int64_t shift = 4;
        static constexpr std::int64_t command = 8;

        bool contains(std::int64_t bits) const { return (rawValue & bits) == bits; }
        // "⌃⌥⇧⌘" in this order, for the bits present.
        std::string symbolText() const;

        friend bool operator==(const Modifiers&, const Modifiers&) = default;
        friend auto operator<=>(const Modifiers&, const Modifiers&) = default;
    };

    std::uint32_t keyCode = 0;
    Modifiers modifiers;

    // The context monitor's default hot key, ⌃⌥⌘F.
    static const GlobalShortcut contextMonitorDefault;

    // Usable only with control, option or command; shift alone does not count.
    bool hasRequiredModifier() const;

    // "3,11"; "" for no shortcut.
    static std::string text(const std::optional<GlobalShortcut>& shortcut);

    friend bool operator==(const GlobalShortcut&, const GlobalShortcut&) = default;
    friend auto operator<=>(const GlobalShortcut&, const GlobalShortcut&) = default;
};

} // namespace quorvel

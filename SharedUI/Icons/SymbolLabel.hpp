#pragma once

#include <string>

namespace quorvel {

// A label of a menu item or button: a title and the name of a symbol in the symbol table
// (SymbolIcons).
struct SymbolLabel {
    std::string title;
    std::string symbol;

    friend bool operator==(const SymbolLabel&, const SymbolLabel&) = default;
};

} // namespace quorvel

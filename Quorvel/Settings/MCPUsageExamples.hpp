#pragma once

#include <string>
#include <vector>

#include "ContextCore/Text/AppLanguage.hpp"
#include "SharedUI/Theme/SystemColors.hpp"

namespace quorvel {

// The example requests a user can give an agent connected to the MCP server, one card each, in
// the order of their grid: three rows of three, where the instruction for an agent's standing
// instructions spans the first two columns of the middle row.
class MCPUsageExamples {
public:
    struct Example {
        std::string symbol;
        SystemColor tint;
        std::string title;
        std::string text; // what the card's copy button copies
        std::string copyTitle; // the copy button's name
        bool isInstruction = false; // shown as selectable code, without quotation marks
        bool operator==(const Example&) const = default;
    };

    static constexpr int columns = 3;

    // Every example in grid order, its texts in `language`.
    static std::vector<Example> examples(AppLanguage::Resolved language);
    static std::string sectionTitle(AppLanguage::Resolved language);
    // The card's text as the card shows it: between “ and ” unless it is the instruction.
    static std::string shownText(const Example& example);
};

} // namespace quorvel

#include "Quorvel/Settings/MCPUsageExamples.hpp"

#include <string_view>

#include "ContextCore/Text/LocalizedString.hpp"

namespace quorvel {

namespace {

struct Entry {
    std::string_view symbol;
    SystemColor tint;
    std::string_view titleKey;
    std::string_view textKey;
    bool isInstruction;
};

constexpr Entry entries[] = {
    { "sun.max.fill", SystemColor::orange, "mcpExampleDayTitle", "mcpExampleDayText", false },
    { "calendar", SystemColor::purple, "mcpExampleWeekTitle", "mcpExampleWeekText", false },
    { "clock.fill", SystemColor::blue, "mcpExampleTimeTitle", "mcpExampleTimeText", false },
    { "doc.text.fill", SystemColor::indigo, "mcpExampleInstructionTitle", "mcpExampleInstructionText", true },
    { "pencil.circle.fill", SystemColor::green, "mcpExampleProgressTitle", "mcpExampleProgressText", false },
    { "play.circle.fill", SystemColor::teal, "mcpExampleStartTitle", "mcpExampleStartText", false },
    { "checkmark.circle.fill", SystemColor::pink, "mcpExampleFinishTitle", "mcpExampleFinishText", false },
    { "list.clipboard.fill", SystemColor::brown, "mcpExampleWorklogTitle", "mcpExampleWorklogText", false },
};

} // namespace

std::vector<MCPUsageExamples::Example> MCPUsageExamples::examples(AppLanguage::Resolved language)
{
    std::vector<Example> examples;
    for (const Entry& entry : entries) {
        examples.push_back({ std::string(entry.symbol), entry.tint, localizedString(entry.titleKey, language),
            localizedString(entry.textKey, language),
            localizedString(entry.isInstruction ? "mcpCopyInstruction" : "mcpCopyExample", language),
            entry.isInstruction });
    }
    return examples;
}

std::string MCPUsageExamples::sectionTitle(AppLanguage::Resolved language)
{
    return localizedString("mcpUsageExamplesSection", language);
}

std::string MCPUsageExamples::shownText(const Example& example)
{
    if (example.isInstruction)
        return example.text;
    return "\u201C" + example.text + "\u201D";
}

} // namespace quorvel

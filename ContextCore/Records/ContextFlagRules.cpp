#include "ContextCore/Records/ContextFlagRules.hpp"

#include "Foundation/Text.hpp"
#include "Foundation/Utf8.hpp"

namespace quorvel::ContextFlagRules {

namespace {

// Line feed, vertical tab, form feed, carriage return (so also CR LF), next line, and the
// line and paragraph separators.
bool isLineBreak(char32_t codePoint)
{
    return (codePoint >= U'\n' && codePoint <= U'\r') || codePoint == U'\u0085' || codePoint == U'\u2028'
        || codePoint == U'\u2029';
}

} // namespace

std::string reason(std::string_view text)
{
    const std::string valid = validUtf8(text);
    std::string joined;
    std::size_t lineStart = 0;
    const auto takeLine = [&](std::size_t lineEnd) {
        const std::string line = trimmingWhitespace(std::string_view(valid).substr(lineStart, lineEnd - lineStart));
        if (line.empty())
            return;
        if (!joined.empty())
            joined += ' ';
        joined += line;
    };
    for (std::size_t offset = 0; offset < valid.size();) {
        const std::size_t start = offset;
        if (isLineBreak(nextCodePoint(valid, offset))) {
            takeLine(start);
            lineStart = offset;
        }
    }
    takeLine(valid.size());
    return graphemePrefix(joined, maxReasonLength);
}

} // namespace quorvel::ContextFlagRules

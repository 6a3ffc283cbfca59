#include "ContextCore/Notes/ContextNoteMarkdown.hpp"

#include <string>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

namespace Markdown = ContextNoteMarkdown;

struct ScanCase {
    const char* name;
    std::string text;
    std::string expected;
};

void PrintTo(const ScanCase& scanCase, std::ostream* out)
{
    *out << scanCase.name;
}

class ContextNoteMarkdownLineScanner : public testing::TestWithParam<ScanCase> { };

TEST_P(ContextNoteMarkdownLineScanner, RewritesOnlyParagraphText)
{
    EXPECT_EQ(Markdown::preprocessed(GetParam().text), GetParam().expected);
}

// A tilde between words shows whether a line was rewritten as paragraph text.
INSTANTIATE_TEST_SUITE_P(Lines, ContextNoteMarkdownLineScanner,
    testing::Values(ScanCase { "one line", "a ~ b", "a \\~ b" }, ScanCase { "empty", "", "" },
        ScanCase { "trailing line feed keeps its empty line", "a ~\n", "a \\~\n" },
        ScanCase { "fenced code", "```\na ~ b\n```\nc ~", "```\na ~ b\n```\nc \\~" },
        ScanCase { "indented code", "    a ~ b\n\nc ~", "    a ~ b\n\nc \\~" },
        ScanCase { "indented line continues a paragraph", "a ~\n    b ~", "a \\~\n    b \\~" },
        ScanCase { "html block ends at a blank line", "<div>\na ~\n\nb ~", "<div>\na ~\n\nb \\~" },
        ScanCase { "div interrupts a paragraph", "p ~\n<div>\nx ~", "p \\~\n<div>\nx ~" },
        ScanCase { "custom tag opens a block after a blank line", "<custom-tag>\nx ~", "<custom-tag>\nx ~" },
        ScanCase { "custom tag does not interrupt a paragraph", "p\n<custom-tag>\nx ~", "p\n<custom-tag>\nx \\~" },
        ScanCase { "comment closes on its line", "<!-- c ~ -->\nx ~", "<!-- c ~ -->\nx \\~" },
        ScanCase { "comment runs to its end", "<!-- a\nb ~\n-->\nc ~", "<!-- a\nb ~\n-->\nc \\~" },
        ScanCase {
            "script runs to its closing tag", "<script>\n\nx ~\n</SCRIPT>\ny ~", "<script>\n\nx ~\n</SCRIPT>\ny \\~" },
        ScanCase { "backtick fence with a backtick after it is text", "```a`\nx ~", "```a`\nx \\~" },
        ScanCase { "shorter closing fence does not close", "````\nx ~\n```\ny ~\n````\nz ~",
            "````\nx ~\n```\ny ~\n````\nz \\~" },
        ScanCase { "tab before a closing fence does not close", "```\nx ~\n\t```\ny ~", "```\nx ~\n\t```\ny ~" },
        ScanCase { "tilde fence", "~~~\nx ~\n~~~~\ny ~", "~~~\nx ~\n~~~~\ny \\~" },
        ScanCase { "quote and list markers pass through", "> - a ~\n>   b ~", "> - a \\~\n>   b \\~" },
        ScanCase { "quote without a space", ">text ~", ">text \\~" },
        ScanCase { "lazy continuation", "> a ~\nb ~", "> a \\~\nb \\~" },
        ScanCase { "code in a quote", "> ```\n> x ~\n> ```\n> y ~", "> ```\n> x ~\n> ```\n> y \\~" },
        ScanCase { "fence closes with its list item", "- ```\n  x ~\ny ~", "- ```\n  x ~\ny \\~" },
        ScanCase { "five spaces after a marker make code", "-     code ~\n- text ~", "-     code ~\n- text \\~" },
        ScanCase { "date at the start of a paragraph", "2024. 3. 5. a ~", "2024\\. 3. 5. a \\~" },
        ScanCase { "date continuing a paragraph", "note\n2024. 3. 5.", "note\n2024. 3. 5." },
        ScanCase { "date numbered 1 continuing a paragraph", "note\n1. 3. 5.", "note\n1\\. 3. 5." },
        ScanCase { "date in a list item", "- 2024) 3) a", "- 2024\\) 3) a" },
        ScanCase { "ten does not interrupt a paragraph", "a\n10) word ~", "a\n10) word \\~" },
        ScanCase { "ten after a blank line starts an item", "a\n\n10) word ~", "a\n\n10) word \\~" },
        ScanCase { "setext underline ends the paragraph", "a `\n-\n~ `", "a `\n-\n\\~ `" },
        ScanCase { "thematic break is rewritten alone", "a `\n***\n~ `", "a `\n***\n\\~ `" },
        ScanCase { "code span across lines", "a `b\n~ c` ~", "a `b\n~ c` \\~" },
        ScanCase { "heading line alone", "# a ~ `\nb ~ `", "# a \\~ `\nb \\~ `" },
        ScanCase { "table rows are escaped", "a | b\n--|--\n1 | 2 ~\nafter ~",
            "a \\| b\n\\-\\-\\|\\-\\-\n1 \\| 2 \\~\nafter \\~" },
        ScanCase { "lone carriage return stays inside its line", "a\r~ b", "a\r\\~ b" }));

} // namespace
} // namespace quorvel

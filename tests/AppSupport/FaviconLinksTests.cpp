#include "AppSupport/FaviconLinks.hpp"

#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

const Url page = *Url::parse("https://example.com/blog/post.html");

std::vector<std::string> icons(std::string_view html, const Url& base = page)
{
    std::vector<std::string> texts;
    for (const Url& url : FaviconLinks::iconURLs(html, base))
        texts.push_back(url.text());
    return texts;
}

using Texts = std::vector<std::string>;

TEST(FaviconLinks, PagesWithoutIconLinksGiveNothing)
{
    EXPECT_EQ(icons(""), Texts {});
    EXPECT_EQ(icons("<html><head><title>x</title></head></html>"), Texts {});
    EXPECT_EQ(icons(R"(<link rel="stylesheet" href="/a.css"><link rel="mask-icon" href="/m.png">
                       <link rel="manifest" href="/site.webmanifest"><link rel="fluid-icon" href="/f.png">)"),
        Texts {});
}

TEST(FaviconLinks, LinksResolveAgainstTheFinalPage)
{
    const struct {
        const char* html;
        Texts expected;
    } cases[] = {
        // Capitals everywhere; a root path from a page in a subdirectory.
        { R"(<LINK REL="Shortcut Icon" HREF="/favicon.png">)", { "https://example.com/favicon.png" } },
        { R"(<link rel=icon href="img/i.png">)", { "https://example.com/blog/img/i.png" } },
        { R"(<link rel=icon href="../i.png">)", { "https://example.com/i.png" } },
        { R"(<link rel=icon href="//cdn.example.net/i.png">)", { "https://cdn.example.net/i.png" } },
        { R"(<link rel=icon href="HTTPS://Example.org/i.png">)", { "HTTPS://Example.org/i.png" } },
        { R"(<link rel=icon href="http://example.com/i.png">)", {} },
        { R"(<link rel=icon href="data:image/png;base64,AAAA">)", {} },
        { R"(<link rel=icon href="ftp://example.com/i.png">)", {} },
        { R"(<link rel=icon href="/i.png?x=1&amp;y=2">)", { "https://example.com/i.png?x=1&y=2" } },
        { R"(<link rel=icon href="/i.png?a=&lt;">)", { "https://example.com/i.png?a=&lt;" } },
        { "<link rel=icon href=\" \t/i.png\t \">", { "https://example.com/i.png" } },
        { "<link rel=icon href=\"/i.png\n\">", {} }, // the line break stays and the URL does not parse
        { R"(<link rel=icon href="/i.svg">)", {} },
        { R"(<link rel=icon href="/I.SVG">)", {} },
        { R"(<link rel=icon href="/i.%73vg">)", {} },
        { R"(<link rel=icon href="/i.svgz">)", { "https://example.com/i.svgz" } },
        { R"(<link rel=icon type="image/SVG+xml" href="/i.png">)", {} },
        { R"(<link rel=icon>)", {} },
        { R"(<link href="/i.png">)", {} },
        { R"(<link rel="icon" href="">)", {} },
        { "<link rel=icon href=\" \t\">", {} },
        { R"(<link rel="apple-touch-icon-precomposed" href="/t.png">)", { "https://example.com/t.png" } },
    };
    for (const auto& item : cases)
        EXPECT_EQ(icons(item.html), item.expected) << item.html;
}

TEST(FaviconLinks, NearestTo64FirstThenDocumentOrder)
{
    EXPECT_EQ(icons(R"(<link rel=icon sizes=16x16 href=/16.png><link rel=apple-touch-icon href=/touch.png>
                       <link rel=icon sizes="32x32" href=/32.png><link rel=icon sizes=64x64 href=/64.png>)"),
        (Texts { "https://example.com/64.png", "https://example.com/32.png", "https://example.com/16.png",
            "https://example.com/touch.png" }));
    // Equal sizes keep their order; a repeated URL stays at its first place.
    EXPECT_EQ(icons(R"(<link rel=icon href=/b.png><link rel=icon href=/a.png><link rel="shortcut icon" href=/b.png>
                       <link rel=icon sizes=48x48 href=/a.png>)"),
        (Texts { "https://example.com/b.png", "https://example.com/a.png" }));
    // A link that is both kinds takes the touch icon's default.
    EXPECT_EQ(icons(R"(<link rel=icon href=/i.png><link rel="icon apple-touch-icon" href=/both.png>)"),
        (Texts { "https://example.com/i.png", "https://example.com/both.png" }));
}

TEST(FaviconLinks, TheTagEndsAtTheFirstClosingBracket)
{
    // An unquoted value keeps a slash before the bracket.
    EXPECT_EQ(icons("<link rel=icon href=/i.png/>"), Texts { "https://example.com/i.png/" });
    // A quoted href with ">" is cut there; the open quote then runs to the end of the tag.
    EXPECT_EQ(icons(R"(<link rel="icon" href="/a>b.png">)"), Texts { "https://example.com/a" });
    // A tag without ">" takes the rest of the document.
    EXPECT_EQ(icons("<p>x</p><link rel=icon href=/last.png"), Texts { "https://example.com/last.png" });
    // "<link" matches inside comments, scripts and longer tag names.
    EXPECT_EQ(icons("<!-- <link rel=icon href=/c.png> --><linkx rel=icon href=/x.png>"),
        (Texts { "https://example.com/c.png", "https://example.com/x.png" }));
    // A repeated attribute keeps its first value.
    EXPECT_EQ(icons("<link rel=stylesheet rel=icon href=/i.png>"), Texts {});
    // A stray "=" ends the attribute reading.
    EXPECT_EQ(icons("<link rel=icon = href=/i.png>"), Texts {});
    // A "<" joined with a combining mark is not the start of a tag.
    EXPECT_EQ(icons("<\xCC\x81link rel=icon href=/i.png>"), Texts {});
}

TEST(FaviconLinks, AttributeReading)
{
    using A = FaviconLinks::Attributes;
    const struct {
        const char* tag;
        A expected;
    } cases[] = {
        { "", {} },
        { " rel=icon href=/i.png/", { { "rel", "icon" }, { "href", "/i.png/" } } },
        { " REL='Icon' HREF = \"/a b\" sizes", { { "rel", "Icon" }, { "href", "/a b" }, { "sizes", "" } } },
        { " hidden disabled rel=icon", { { "hidden", "" }, { "disabled", "" }, { "rel", "icon" } } },
        { " a=x=y\"z' b", { { "a", "x=y\"z'" }, { "b", "" } } },
        { " a=\"open", { { "a", "open" } } },
        { " a='x\"y' b=\"p'q\"", { { "a", "x\"y" }, { "b", "p'q" } } },
        { " a= ", {} },
        { " a=1 = b=2", { { "a", "1" } } },
        { " a=1 a=2 A=3", { { "a", "1" } } },
        { "/a/b=1", { { "a", "" }, { "b", "1" } } },
        { " a\xE3\x80\x80=\xE3\x80\x80x", { { "a", "x" } } }, // U+3000 is white space
        { " a=\"x\"b=y", { { "a", "x" }, { "b", "y" } } },
    };
    for (const auto& item : cases)
        EXPECT_EQ(FaviconLinks::attributes(item.tag), item.expected) << item.tag;
}

TEST(FaviconLinks, DeclaredSizes)
{
    const struct {
        std::optional<std::string_view> sizes;
        std::optional<int> expected;
    } cases[] = {
        { std::nullopt, std::nullopt },
        { "", std::nullopt },
        { "any", std::nullopt },
        { "16x16", 16 },
        { "16x16 32x32", 32 },
        { "48x48 80x80", 80 },
        { "80x80 48x48", 80 },
        { "192x180", 192 },
        { "32xfoo", 32 },
        { "70000x70000", std::nullopt },
        { "16X16", 16 },
        { "+24x-0", 24 },
        { "-0x-0", 0 },
        { "-1x-1", std::nullopt },
        { "x64xx", 64 },
        { "0016x0016", 16 },
        { "256x256 16x16", 16 },
        { "１６x１６", std::nullopt }, // digits beyond ASCII do not read
    };
    for (const auto& item : cases)
        EXPECT_EQ(FaviconLinks::preferredSize(item.sizes), item.expected) << item.sizes.value_or("(none)");
    // An icon whose sizes do not read falls back to its default.
    EXPECT_EQ(icons(R"(<link rel=icon sizes=any href=/a.png><link rel=icon sizes=70000x70000 href=/b.png>
                       <link rel=apple-touch-icon sizes="" href=/t.png><link rel=icon sizes=20x20 href=/c.png>)"),
        (Texts { "https://example.com/c.png", "https://example.com/a.png", "https://example.com/b.png",
            "https://example.com/t.png" }));
}

TEST(FaviconLinks, SizePreference)
{
    EXPECT_TRUE(FaviconLinks::isNearerTo64(64, 63));
    EXPECT_TRUE(FaviconLinks::isNearerTo64(80, 48));
    EXPECT_FALSE(FaviconLinks::isNearerTo64(48, 80));
    EXPECT_TRUE(FaviconLinks::isNearerTo64(16, 256));
    EXPECT_FALSE(FaviconLinks::isNearerTo64(32, 32));
    EXPECT_TRUE(FaviconLinks::isNearerTo64(0, std::numeric_limits<int>::min()));
    EXPECT_FALSE(FaviconLinks::isNearerTo64(std::numeric_limits<int>::max(), 0));
}

TEST(FaviconLinks, IllFormedTextAndLongPagesStayLinear)
{
    EXPECT_EQ(icons("\xFF<link rel=icon href=/i\xFE.png>"), Texts {});
    EXPECT_EQ(icons("\xFF<link rel=icon href=/i.png>\xC3"), Texts { "https://example.com/i.png" });
    // Many unterminated tags and quotes: each character is looked at a bounded number of times.
    std::string hostile;
    for (int index = 0; index < 20000; ++index)
        hostile += "<link rel=\"icon\" href='";
    EXPECT_EQ(icons(hostile), Texts {});
    std::string many;
    for (int index = 0; index < 2000; ++index)
        many += "<link rel=icon href=/i" + std::to_string(index) + ".png>";
    EXPECT_EQ(icons(many).size(), 2000u);
}

} // namespace
} // namespace quorvel

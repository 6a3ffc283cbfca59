#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/Url.hpp"

namespace quorvel {

// The icons a web page declares in its <link> tags, as absolute https URLs in the order the site
// icon fetcher tries them: the declared size nearest to 64 pixels first. Not an HTML parser: it
// finds "<link" anywhere (comments and scripts too), takes the text up to the next ">" as the tag
// and reads its attributes tolerantly. Works on characters (grapheme clusters), never fails, and
// takes time and memory in proportion to the page: callers read a bounded part of the page.
struct FaviconLinks {
    FaviconLinks() = delete;

    // Attribute names lower-cased to values as written (quotes removed, no entities decoded); a
    // name that occurs twice keeps its first value.
    using Attributes = std::map<std::string, std::string, std::less<>>;

    // The icons of `html` (the page's text) resolved against `base` (the URL it was finally
    // loaded from): rel "icon" (so also "shortcut icon") or an Apple touch icon, https only, no
    // SVG, each URL once. Sizes come from "sizes", else 180 for a touch icon and 16 for an icon.
    static std::vector<Url> iconURLs(std::string_view html, const Url& base);

    // The attributes of one tag's text, between "<link" and ">".
    static Attributes attributes(std::string_view tag);

    // The size of a "sizes" value ("16x16 32x32" gives 32, the one nearest to 64); none when no
    // piece holds a number from 0 to 65535 ("any", an empty value).
    static std::optional<int> preferredSize(std::optional<std::string_view> sizes);

    // Whether an icon of `a` pixels comes before one of `b`: nearer to 64, the larger on a tie
    // (80 before 48; 256 after 16).
    static bool isNearerTo64(int a, int b);
};

} // namespace quorvel

// Home pages come from any web site: any bytes must give a short list of distinct https icon URLs
// without a crash, in time proportional to the page.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "AppSupport/FaviconLinks.hpp"
#include "Foundation/Text.hpp"
#include "tests/fuzz/FuzzRequire.hpp"

namespace {

using namespace quorvel;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view html(reinterpret_cast<const char*>(data), size);
    static const Url base = *Url::parse("https://example.com/dir/page.html");

    const auto urls = FaviconLinks::iconURLs(html, base);
    std::set<std::string> seen;
    for (const Url& url : urls) {
        require(lowercased(url.scheme()) == "https");
        require(Url::parse(url.text()).has_value());
        require(seen.insert(url.text()).second);
    }
    // The attribute reader and the size reader take any text on their own too.
    FaviconLinks::attributes(html);
    if (const auto size = FaviconLinks::preferredSize(html))
        require(*size >= 0 && *size <= 65535);
    return 0;
}

#include "ContextCore/Sync/Registration+Path.hpp"

namespace quorvel::Registration {

std::string pathSegment(std::string_view text)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string segment;
    segment.reserve(text.size());
    for (const char raw : text) {
        const auto c = static_cast<unsigned char>(raw);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
            || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            segment += raw;
        } else {
            segment += '%';
            segment += digits[c >> 4];
            segment += digits[c & 0xF];
        }
    }
    // "." and ".." are dot segments even when unreserved.
    if (segment == "." || segment == "..")
        return segment == "." ? "%2E" : "%2E%2E";
    return segment;
}

std::string pathSegment(std::int64_t id) { return pathSegment(std::to_string(id)); }

} // namespace quorvel::Registration

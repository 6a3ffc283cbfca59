#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvel::Registration {

// One segment of a server path: every byte outside the unreserved characters of RFC 3986
// (letters, digits, "-", ".", "_", "~") percent-encoded, so that no id or key can add a
// segment, a query or a dot segment to the path.
std::string pathSegment(std::string_view text);
// An id in decimal, negative ids with a leading "-".
std::string pathSegment(std::int64_t id);

} // namespace quorvel::Registration

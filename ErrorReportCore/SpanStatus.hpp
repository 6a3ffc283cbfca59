#pragma once

#include <string_view>

namespace quorvel {

// The status of a traced request's span, by its HTTP status, in the trace protocol's names:
// "ok", "unauthenticated", "permission_denied", "not_found", "resource_exhausted",
// "invalid_argument" or "internal_error".
std::string_view spanStatus(int httpStatus);

} // namespace quorvel

#include "ErrorReportCore/SpanStatus.hpp"

namespace quorvel {

std::string_view spanStatus(int httpStatus)
{
    if (httpStatus >= 200 && httpStatus <= 399)
        return "ok";
    switch (httpStatus) {
    case 401: return "unauthenticated";
    case 403: return "permission_denied";
    case 404: return "not_found";
    case 429: return "resource_exhausted";
    default: break;
    }
    return httpStatus >= 400 && httpStatus <= 499 ? "invalid_argument" : "internal_error";
}

} // namespace quorvel

#pragma once

#include <optional>
#include <string_view>

#include "AccountCore/AccountRequestTracer.hpp"
#include "ErrorReportCore/ReportTransactionBox.hpp"

namespace quorvel {

// Reports every account-server request as a transaction of the running error-reporting client,
// named by its method and route ("GET /v1/contexts/:id"), and gives the request the trace headers
// that tie the server's side of the trace to it. With no client running it adds nothing.
class ServerRequestTracer : public AccountRequestTracer {
public:
    AccountRequestTrace trace(std::string_view method, std::string_view route) override;

    // Ends the boxed transaction: "unknown_error" without an HTTP status, else the status as the
    // data "http.response.status_code" and its span status. A box already emptied does nothing.
    static void finish(std::optional<int> status, ReportTransactionBox& box);
};

} // namespace quorvel

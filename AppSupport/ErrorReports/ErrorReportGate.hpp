#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "Platform/Http/HttpClient.hpp"

namespace quorvel {

class ReportGenerationState;
class UserDefaults;

// The error-reporting client's upload session: every upload carries the session's generation in
// "X-Quorvel-Report-Generation", and right before it is sent the gate asks whether it may go.
// A blocked upload ends as Cancelled and never reaches the network, so that nothing queued under
// an earlier choice of the user is sent after reporting was turned off, even before the reporter
// has seen the change. Any thread.
class ErrorReportGate : public HttpClient {
public:
    static constexpr std::string_view generationHeader = "X-Quorvel-Report-Generation";

    struct Sources {
        std::shared_ptr<HttpClient> network;
        std::shared_ptr<UserDefaults> defaults; // read at each upload
        ReportGenerationState* generations = nullptr; // outlives the gate (the shared record)
    };

    ErrorReportGate(Sources sources, std::int64_t generation);

    boost::asio::awaitable<HttpResponse> send(HttpRequest request, double timeout, CancellationToken token) override;

    // Whether the upload must not go: reporting is off now; the request has no readable
    // generation, or not the current one; no session was made; or the off count changed since
    // the session was made.
    static bool shouldBlock(const HttpRequest& request, const UserDefaults& defaults,
        const ReportGenerationState& generations);
    // A decimal integer with an optional sign, digits only, in the 64-bit range.
    static std::optional<std::int64_t> readGeneration(std::string_view text);

private:
    const Sources sources_;
    const std::int64_t generation_;
};

} // namespace quorvel

#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "Foundation/Date.hpp"
#include "Foundation/Json.hpp"

namespace quorvel {

class ErrorReportClient;

// One traced operation of the reporting client (an account request): a trace id and a span id
// that the request's headers carry to the server, data values, and a span status at its end.
// A sampled transaction is sent when it finishes; one that is not still gives its headers, so the
// server's side of the trace knows not to keep it either. Usable from any thread.
class ReportTransaction {
public:
    // The header the reporting service's trace propagation reads, and the baggage header.
    static constexpr std::string_view traceHeaderName = "sentry-trace";
    static constexpr std::string_view baggageHeaderName = "baggage";

    struct Identity {
        std::string name;
        std::string operation;
        std::string traceID; // 32 lower-case hex digits
        std::string spanID; // 16 lower-case hex digits
        bool isSampled = false;
        // The trace's shared values as the baggage header carries them: trace id, project key,
        // environment, release, sample rate and whether it is sampled.
        std::string baggage;
    };

    ReportTransaction(Identity identity, std::weak_ptr<ErrorReportClient> client);
    ReportTransaction(const ReportTransaction&) = delete;
    ReportTransaction& operator=(const ReportTransaction&) = delete;

    const Identity& identity() const { return identity_; }

    void setData(const std::string& key, Json value);
    // "<trace id>-<span id>-<1 when sampled, else 0>"
    std::string traceHeader() const;
    const std::string& baggageHeader() const { return identity_.baggage; }

    // Ends the transaction with a span status ("ok", "internal_error"...) and sends it when it
    // is sampled and its client still runs. Only the first call counts.
    void finish(std::string_view status);
    bool isFinished() const;

    // The finished transaction as the service's JSON payload, without release and environment.
    Json payload(const std::string& eventID, Date end, std::string_view status) const;

private:
    Identity identity_;
    std::weak_ptr<ErrorReportClient> client_;
    Date start_ = Date::now();
    mutable std::mutex mutex_;
    Json data_ = Json::object();
    bool finished_ = false;
};

} // namespace quorvel

#pragma once

#include <cstddef>
#include <memory>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "Foundation/Bytes.hpp"
#include "Foundation/CancellationToken.hpp"
#include "ModelCore/ModelInfo.hpp"
#include "ModelCore/ModelReply.hpp"
#include "ModelCore/ModelRequest.hpp"
#include "ModelCore/ProviderEndpoint.hpp"
#include "ModelCore/ProviderRequest.hpp"

namespace quorvel {

class Clock;
class HttpClient;

// The model library's HTTP side: sends provider requests under a deadline over an HttpClient
// (which never follows redirects), turns transport errors and HTTP statuses into ModelFailure,
// and reads answers and model lists. A cheap value; the caller keeps it alive while it awaits.
// Timeouts are seconds; the listing's deadline runs on the clock's boot time.
class ProviderClient {
public:
    // What one answer (a reply or a page of a model list) may take, far beyond any valid one: a
    // broken or hostile server can neither fill the memory nor, by stalling halfway through its
    // answer, hold a call until its deadline. A larger body fails as malformedResponse that names
    // the limit, a silence as timedOut.
    struct AnswerLimits {
        std::size_t maximumSize = 8 * 1024 * 1024; // bytes
        double idleTimeout = 30; // seconds without a byte once the answer has begun
    };

    ProviderClient(std::shared_ptr<HttpClient> http, std::shared_ptr<Clock> clock);
    ProviderClient(std::shared_ptr<HttpClient> http, std::shared_ptr<Clock> clock, AnswerLimits limits);

    // One model call. Throws ModelFailure for failures before an answer body is accepted
    // (request building, transport, deadline, HTTP status), Cancelled when `token` fires. A
    // failure found in the accepted answer (no text, a refusal, text that is no JSON object or
    // array) is the reply's output, with the usage the body reports.
    boost::asio::awaitable<ModelReply> send(
        ModelRequest request, ProviderEndpoint endpoint, double timeout, CancellationToken token) const;

    // Every model the provider lists, all pages within one deadline. openAI, compatible and
    // openRouter sorted by id (canonical forms compared scalar by scalar); anthropic and gemini
    // in the provider's order. A repeated cursor or token ends the listing; codex fails at once
    // with malformedResponse. Throws ModelFailure or Cancelled; pages already read are dropped.
    boost::asio::awaitable<std::vector<ModelInfo>> listModels(
        ProviderEndpoint endpoint, double timeout, CancellationToken token) const;

    // The body of an accepted (2xx) answer. Throws ModelFailure: timedOut at the deadline or
    // when the answer stalls, malformedResponse for an answer above the size limit, unreachable
    // for any other failure of the HTTP layer (its set-up included), the status's failure
    // otherwise; Cancelled when `token` fires.
    boost::asio::awaitable<Bytes> fetch(ProviderRequest request, double timeout, CancellationToken token) const;

    // A cursor or token as it goes into a query: everything outside RFC 3986's unreserved
    // characters percent-encoded per UTF-8 byte with upper-case digits.
    static std::string percentEncoded(std::string_view text);

private:
    boost::asio::awaitable<std::vector<ModelInfo>> listPages(
        ProviderEndpoint endpoint, double timeout, CancellationToken token) const;

    std::shared_ptr<HttpClient> http_;
    std::shared_ptr<Clock> clock_;
    AnswerLimits limits_;
};

} // namespace quorvel

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "Foundation/Bytes.hpp"
#include "ModelCore/LocalizedText.hpp"

namespace quorvel {

// Why a model call failed. Thrown for failures before an answer is accepted; carried inside a
// `ModelReply` for failures found in an accepted answer.
class ModelFailure : public std::runtime_error {
public:
    enum class Code {
        rejected, // an error status without a case of its own, or a schema that is no JSON object
        connectionMissing, // the assigned connection no longer exists
        codexNotFound,
        codexCannotRun, // found, but it cannot be started or its libraries are missing
        codexNotLoggedIn,
        keyRejected, // 401, 403, or 400 naming an invalid key
        unreachable, // a transport failure other than a time-out
        timedOut,
        rateLimited, // 429
        serverError, // 5xx, or an in-answer error whose status maps to nothing
        malformedResponse, // undecodable, refused, cut off, not JSON
        codexFailed,
    };

    // How an exchange failed below HTTP; the HTTP layer sorts its own errors into these.
    enum class TransportError { timedOut, other };

    // Any case, with an empty reason.
    explicit ModelFailure(Code code);
    static ModelFailure rejected(LocalizedText reason);
    // An answer that could not be read, and why (empty: no more to say).
    static ModelFailure malformed(LocalizedText reason);
    // An answer larger than `limit` bytes, which is not read: malformedResponse naming the limit.
    static ModelFailure tooLarge(std::size_t limit);
    // The codex tool failed, saying why in its own words (possibly nothing).
    static ModelFailure codexFailed(std::string detail);

    Code code() const { return code_; }
    // The reason of `rejected` (a provider's message, verbatim and possibly empty, or a key), of
    // `malformedResponse`, or what the codex tool said of its failure.
    const LocalizedText& reason() const { return reason_; }

    LocalizedText message() const;
    bool isRetryable() const;
    // Whether the failure says something about the connection itself (consulted before giving up).
    bool concernsConnection() const;

    friend bool operator==(const ModelFailure& a, const ModelFailure& b)
    {
        return a.code_ == b.code_ && a.reason_ == b.reason_;
    }

    // From an HTTP status and the error body; none for 200 to 299. 400 with an invalid-key
    // detail, 401 and 403 are keyRejected, 429 rateLimited, 5xx serverError, anything else
    // rejected with the body's message.
    static std::optional<ModelFailure> from(std::int64_t status, ByteView body);
    static ModelFailure from(TransportError error);
    // The error message of a provider's error body: error.message, a string error, or the body
    // itself; its first line, at most 200 characters; empty when none is left.
    static std::string providerMessage(ByteView body);
    // Whether the body is an error whose details name the reason "API_KEY_INVALID".
    static bool isInvalidKeyBody(ByteView body);

private:
    ModelFailure(Code code, LocalizedText reason);

    Code code_;
    LocalizedText reason_;
};

std::string_view rawValue(ModelFailure::Code code);

} // namespace quorvel

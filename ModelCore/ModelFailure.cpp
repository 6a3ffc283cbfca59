#include "ModelCore/ModelFailure.hpp"

namespace quorvel {

ModelFailure::ModelFailure(Code code, LocalizedText reason)
    : std::runtime_error("model call failed: " + std::string(rawValue(code)))
    , code_(code)
    , reason_(std::move(reason))
{
}

ModelFailure::ModelFailure(Code code)
    : ModelFailure(code, LocalizedText::verbatim({}))
{
}

ModelFailure ModelFailure::rejected(LocalizedText reason)
{
    return ModelFailure(Code::rejected, std::move(reason));
}

ModelFailure ModelFailure::malformed(LocalizedText reason)
{
    return ModelFailure(Code::malformedResponse, std::move(reason));
}

ModelFailure ModelFailure::tooLarge(std::size_t limit)
{
    constexpr std::size_t megabyte = 1024 * 1024;
    const std::string size = limit % megabyte == 0 ? std::to_string(limit / megabyte) + " MB"
                                                   : std::to_string(limit) + " bytes";
    return malformed(LocalizedText::key("modelAnswerLargerThan", { LocalizedText::verbatim(size) }));
}

ModelFailure ModelFailure::codexFailed(std::string detail)
{
    return ModelFailure(Code::codexFailed, LocalizedText::verbatim(std::move(detail)));
}

LocalizedText ModelFailure::message() const
{
    switch (code_) {
    case Code::rejected:
        return reason_.isEmpty() ? LocalizedText::key("modelFailureRejected")
                                 : LocalizedText::key("modelFailureRejectedDetail", { reason_ });
    case Code::connectionMissing:
        return LocalizedText::key("modelFailureConnectionMissing");
    case Code::codexNotFound:
        return LocalizedText::key("modelFailureCodexNotFound");
    case Code::codexCannotRun:
        return LocalizedText::key("modelFailureCodexCannotRun");
    case Code::codexNotLoggedIn:
        return LocalizedText::key("modelFailureCodexNotLoggedIn");
    case Code::keyRejected:
        return LocalizedText::key("modelFailureKeyRejected");
    case Code::unreachable:
        return LocalizedText::key("modelFailureUnreachable");
    case Code::timedOut:
        return LocalizedText::key("modelFailureTimedOut");
    case Code::rateLimited:
        return LocalizedText::key("modelFailureRateLimited");
    case Code::serverError:
        return LocalizedText::key("modelFailureServerError");
    case Code::malformedResponse:
        return reason_.isEmpty() ? LocalizedText::key("modelFailureMalformedResponse")
                                 : LocalizedText::key("modelFailureMalformedResponseDetail", { reason_ });
    case Code::codexFailed:
        return reason_.isEmpty() ? LocalizedText::key("modelFailureCodexFailed")
                                 : LocalizedText::key("modelFailureCodexFailedDetail", { reason_ });
    }
    return LocalizedText::key("modelFailureRejected");
}

bool ModelFailure::isRetryable() const
{
    switch (code_) {
    case Code::unreachable:
    case Code::timedOut:
    case Code::rateLimited:
    case Code::serverError:
    case Code::malformedResponse:
    case Code::codexFailed:
        return true;
    default:
        return false;
    }
}

bool ModelFailure::concernsConnection() const
{
    switch (code_) {
    case Code::codexNotFound:
    case Code::codexCannotRun:
    case Code::codexNotLoggedIn:
    case Code::keyRejected:
    case Code::unreachable:
    case Code::codexFailed:
        return true;
    default:
        return false;
    }
}

std::string_view rawValue(ModelFailure::Code code)
{
    using Code = ModelFailure::Code;
    switch (code) {
    case Code::rejected:
        return "rejected";
    case Code::connectionMissing:
        return "connectionMissing";
    case Code::codexNotFound:
        return "codexNotFound";
    case Code::codexCannotRun:
        return "codexCannotRun";
    case Code::codexNotLoggedIn:
        return "codexNotLoggedIn";
    case Code::keyRejected:
        return "keyRejected";
    case Code::unreachable:
        return "unreachable";
    case Code::timedOut:
        return "timedOut";
    case Code::rateLimited:
        return "rateLimited";
    case Code::serverError:
        return "serverError";
    case Code::malformedResponse:
        return "malformedResponse";
    case Code::codexFailed:
        return "codexFailed";
    }
    return {};
}

} // namespace quorvel

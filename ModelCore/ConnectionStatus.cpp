#include "ModelCore/ConnectionStatus.hpp"

#include "ModelCore/ModelFailure.hpp"

namespace quorvel {

LocalizedText title(ConnectionStatus status)
{
    switch (status) {
    case ConnectionStatus::connected:
        return LocalizedText::key("connectionStatusConnected");
    case ConnectionStatus::codexNotFound:
        return LocalizedText::key("connectionStatusCodexNotFound");
    case ConnectionStatus::codexCannotRun:
        return LocalizedText::key("connectionStatusCodexCannotRun");
    case ConnectionStatus::codexNotLoggedIn:
        return LocalizedText::key("connectionStatusCodexNotLoggedIn");
    case ConnectionStatus::keyRejected:
        return LocalizedText::key("connectionStatusKeyRejected");
    case ConnectionStatus::unreachable:
        return LocalizedText::key("connectionStatusUnreachable");
    }
    return LocalizedText::verbatim({});
}

ConnectionStatus connectionStatus(const ModelFailure& failure)
{
    switch (failure.code()) {
    case ModelFailure::Code::codexNotFound:
        return ConnectionStatus::codexNotFound;
    case ModelFailure::Code::codexCannotRun:
        return ConnectionStatus::codexCannotRun;
    case ModelFailure::Code::codexNotLoggedIn:
        return ConnectionStatus::codexNotLoggedIn;
    case ModelFailure::Code::keyRejected:
        return ConnectionStatus::keyRejected;
    default:
        return ConnectionStatus::unreachable;
    }
}

} // namespace quorvel

#pragma once

#include "ModelCore/LocalizedText.hpp"

namespace quorvel {

class ModelFailure;

// The tested state of one connection.
enum class ConnectionStatus { connected, codexNotFound, codexCannotRun, codexNotLoggedIn, keyRejected, unreachable };

LocalizedText title(ConnectionStatus status);
// codexNotFound, codexCannotRun, codexNotLoggedIn and keyRejected keep their name; every other failure is
// unreachable.
ConnectionStatus connectionStatus(const ModelFailure& failure);

} // namespace quorvel

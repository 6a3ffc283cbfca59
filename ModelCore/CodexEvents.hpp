#pragma once

#include <optional>

#include "Foundation/Bytes.hpp"
#include "ModelCore/TokenUsage.hpp"

// The codex tool's event stream (JSON lines on standard output).
namespace quorvel::CodexEvents {

// The usage of the last "turn.completed" line that carries one (missing counts are 0); lines
// that do not decode are skipped. None when no line counts. Never throws.
std::optional<TokenUsage> usage(ByteView stream);

} // namespace quorvel::CodexEvents

#pragma once

#include <optional>
#include <string>

#include "Foundation/Bytes.hpp"
#include "ModelCore/TokenUsage.hpp"

// The codex tool's event stream (JSON lines on standard output).
namespace quorvel::CodexEvents {

// The usage of the last "turn.completed" line that carries one (missing counts are 0); lines
// that do not decode are skipped. None when no line counts. Never throws.
std::optional<TokenUsage> usage(ByteView stream);

// What the tool said of its failure: the error message of the last "turn.failed" line, else the
// message of the last "error" line (the tool also reports the retries it makes that way). None
// when no such line has a message. Never throws.
std::optional<std::string> failureMessage(ByteView stream);

} // namespace quorvel::CodexEvents

#pragma once

#include <string>

#include "QuorvelHelper/Quick/QuickJudge.hpp"

namespace quorvel {

class ContextStore;

// The shared texts of the screen prompt that come from the store: the projects with their short
// keys ("p1", ...), the user's project corrections and productivity corrections. Each is "none"
// when there is nothing to say. Run on the store's worker; store errors pass through.
namespace QuickPromptTexts {

QuickJudge::ProjectInputs projectInputs(ContextStore& store);
std::string productivityCorrections(ContextStore& store);

} // namespace QuickPromptTexts

} // namespace quorvel

#pragma once

#include <string>

#include "ContextCore/Records/ContextProductivity.hpp"

namespace quorvel {

// A user's change of a context's productivity, as listed to the models.
struct ProductivityCorrection {
    std::string contextName;
    std::string about;
    ContextProductivity original = ContextProductivity::productive; // before the change
    ContextProductivity current = ContextProductivity::productive; // after it

    // "name (about): productive → unproductive"; without the parentheses for an empty about.
    std::string promptLine() const;
};

} // namespace quorvel

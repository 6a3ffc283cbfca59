#include "ContextCore/Analysis/ProductivityCorrection.hpp"

namespace quorvel {

std::string ProductivityCorrection::promptLine() const
{
    std::string line = contextName;
    if (!about.empty())
        line += " (" + about + ")";
    return line + ": " + std::string(rawValue(original)) + " → " + std::string(rawValue(current));
}

} // namespace quorvel

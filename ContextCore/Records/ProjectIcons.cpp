#include "ContextCore/Records/ProjectIcons.hpp"

#include <algorithm>

namespace quorvel::ProjectIcons {

std::string_view symbol(std::string_view name)
{
    const auto found = std::find(all.begin(), all.end(), name);
    return found == all.end() ? defaultSymbol : *found;
}

} // namespace quorvel::ProjectIcons

#include "ContextCore/Records/ProjectColor.hpp"

namespace quorvel {

ProjectColor projectColorNamed(std::string_view name)
{
    return fromRawValue<ProjectColor>(name).value_or(ProjectColor::blue);
}

} // namespace quorvel

#include "ContextCore/Records/ManualContextProject.hpp"

namespace quorvel {

std::optional<std::int64_t> ManualContextProject::projectID() const
{
    if (kind_ != Kind::project)
        return std::nullopt;
    return projectID_;
}

ManualContextProject::Columns ManualContextProject::projectColumns() const
{
    switch (kind_) {
    case Kind::project:
        return { projectID_, true };
    case Kind::automatic:
        return { std::nullopt, false };
    case Kind::none:
        break;
    }
    return { std::nullopt, true };
}

} // namespace quorvel

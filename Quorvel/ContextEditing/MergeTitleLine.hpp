#pragma once

#include <optional>
#include <string>

#include "ContextCore/Records/ProjectRecord.hpp"

class QLayout;
class QWidget;

namespace quorvel {

// The title line of the merge sheet's rows and cards: the context's name (headline, semibold,
// one line) and, for a context in a project, the project's compact badge after it, 6 apart.
namespace MergeTitleLine {

// The line's layout, its widgets owned by `parent`.
QLayout* make(const std::string& name, const std::optional<ProjectRecord>& project, QWidget* parent);

} // namespace MergeTitleLine

} // namespace quorvel

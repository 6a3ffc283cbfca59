#include "Quorvel/ContextEditing/MergeTitleLine.hpp"

#include "SharedUI/Widgets/OneLineLabel.hpp"
#include "SharedUI/Contexts/ProjectBadgeWidget.hpp"
#include "SharedUI/Contexts/ProjectTitleRow.hpp"

namespace quorvel {

QLayout* MergeTitleLine::make(const std::string& name, const std::optional<ProjectRecord>& project, QWidget* parent)
{
    auto* line = new ProjectTitleRow(6); // owned by the layout it is added to
    line->addWidget(new OneLineLabel(name, TextStyle::headlineSemibold, ColorToken::label, parent));
    if (project)
        line->addWidget(new ProjectBadgeWidget({ *project, true, 1, true }, parent));
    return line;
}

} // namespace quorvel

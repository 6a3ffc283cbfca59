#include "Quorvel/Projects/ProjectStylePicker.hpp"

#include "ContextCore/Records/ProjectColorTitle.hpp"
#include "ContextCore/Records/ProjectIconTitle.hpp"
#include "ContextCore/Records/ProjectIcons.hpp"

namespace quorvel {

ProjectStylePicker::ProjectStylePicker(Binding binding, AppLanguage::Resolved language)
    : binding_(std::move(binding))
    , language_(language)
{
}

std::size_t ProjectStylePicker::moved(std::size_t from, std::size_t count, Move move)
{
    const auto row = static_cast<std::size_t>(columns);
    switch (move) {
    case Move::back:
        return from == 0 ? from : from - 1;
    case Move::forward:
        return from + 1 < count ? from + 1 : from;
    case Move::up:
        return from >= row ? from - row : from;
    case Move::down:
        return from + row < count ? from + row : from;
    case Move::first:
        return 0;
    case Move::last:
        return count == 0 ? 0 : count - 1;
    }
    return from;
}

std::vector<ProjectStylePicker::ColorCell> ProjectStylePicker::colorCells() const
{
    const ProjectColor bound = binding_.color();
    std::vector<ColorCell> cells;
    for (const auto& entry : rawValueTable(ProjectColor {}))
        cells.push_back({ entry.value, title(entry.value, language_), entry.value == bound });
    return cells;
}

std::vector<ProjectStylePicker::IconCell> ProjectStylePicker::iconCells() const
{
    const ProjectColor color = binding_.color();
    const std::string bound = binding_.icon();
    std::vector<IconCell> cells;
    for (const auto symbol : ProjectIcons::all) {
        cells.push_back({ std::string(symbol), iconTitle(symbol, language_), symbol == bound,
            ProjectIconCircle { std::string(symbol), color, chosenIconSize } });
    }
    return cells;
}

} // namespace quorvel

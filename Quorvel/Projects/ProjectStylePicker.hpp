#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "ContextCore/Records/ProjectColor.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "Quorvel/Projects/ProjectIconCircle.hpp"

namespace quorvel {

// The chooser of a project's look: the twelve colours, then the project icons, each a cell that
// writes exactly its value into its owner's colour or icon. The chosen icon's cell shows the icon
// circle in the chosen colour; an icon that is not one of the project icons marks no cell.
// The keyboard treats each grid as one group of choices: Tab reaches only its stop, and the arrows
// move along it, choosing the cell they reach.
class ProjectStylePicker {
public:
    // The owner's values (the project sheet's colour and icon).
    struct Binding {
        std::function<ProjectColor()> color;
        std::function<void(ProjectColor)> setColor;
        std::function<std::string()> icon;
        std::function<void(std::string)> setIcon;
    };

    static constexpr int columns = 6;
    static constexpr double columnSpacing = 6;
    static constexpr double colorDot = 22; // in a 30-point cell
    static constexpr double cellSide = 30;
    static constexpr double ringWidth = 2;
    static constexpr double chosenIconSize = 30;
    static constexpr double iconGlyphPointSize = 13;

    struct ColorCell {
        ProjectColor color;
        std::string accessibleName; // the colour's name in the language
        bool isSelected = false; // shows the ring

        friend bool operator==(const ColorCell&, const ColorCell&) = default;
    };
    struct IconCell {
        std::string symbol;
        std::string accessibleName; // what the icon shows, in the language
        bool isSelected = false;
        ProjectIconCircle circle; // what a selected cell draws

        friend bool operator==(const IconCell&, const IconCell&) = default;
    };

    // The keys' moves within a grid: one cell back or forward along it, a row up or down, to its
    // first or last cell.
    enum class Move { back, forward, up, down, first, last };

    // The cell a move from `from` reaches in a grid of `count` cells (`columns` a row); `from`
    // itself where the move would leave the grid.
    static std::size_t moved(std::size_t from, std::size_t count, Move move);
    // The grid's one Tab stop: its chosen cell, or its first when none is chosen.
    template <typename Cell>
    static std::size_t tabStop(const std::vector<Cell>& cells)
    {
        const auto chosen = std::ranges::find_if(cells, &Cell::isSelected);
        return chosen == cells.end() ? 0 : static_cast<std::size_t>(chosen - cells.begin());
    }

    ProjectStylePicker(Binding binding, AppLanguage::Resolved language);

    std::vector<ColorCell> colorCells() const;
    std::vector<IconCell> iconCells() const;

    void pressColor(ProjectColor color) const { binding_.setColor(color); }
    void pressIcon(std::string symbol) const { binding_.setIcon(std::move(symbol)); }

private:
    Binding binding_;
    AppLanguage::Resolved language_;
};

} // namespace quorvel

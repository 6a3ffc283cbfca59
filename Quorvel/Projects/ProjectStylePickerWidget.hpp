#pragma once

#include <vector>

#include <QWidget>

#include "Quorvel/Projects/ProjectStylePicker.hpp"

class QAbstractButton;

namespace quorvel {

// Draws a ProjectStylePicker: the colour grid (the chosen colour ringed in the accent colour), a
// divider and the icon grid (the chosen icon on its circle, the others quiet on a faint disc).
// Pressing a cell writes its value; call refresh() when the owner's values changed. Each grid is
// one Tab stop, its chosen cell (or its first); the arrows, Home and End move the keyboard within
// the grid and press the cell they reach.
class ProjectStylePickerWidget : public QWidget {
public:
    explicit ProjectStylePickerWidget(ProjectStylePicker picker, QWidget* parent = nullptr);

    const std::vector<QAbstractButton*>& colorButtons() const { return colorButtons_; }
    const std::vector<QAbstractButton*>& iconButtons() const { return iconButtons_; }
    void refresh();

private:
    ProjectStylePicker picker_;
    std::vector<QAbstractButton*> colorButtons_;
    std::vector<QAbstractButton*> iconButtons_;
};

} // namespace quorvel

#pragma once

#include <functional>
#include <string>

#include <QAbstractButton>

#include "SharedUI/Theme/Theme.hpp"

namespace quorvel {

// One theme tile of the general settings page: the theme's miniature window in a frame (accent
// coloured when selected) above its title on a capsule. The whole tile takes the click. While
// selected, assistive technologies read `selectedNote` after its title.
class ThemeOptionWidget : public QAbstractButton {
public:
    static constexpr int padding = 4;
    static constexpr int frameWidth = 3;
    static constexpr int spacing = 4;

    ThemeOptionWidget(Theme theme, const std::string& title, bool isSelected, const std::string& selectedNote,
        QWidget* parent = nullptr);

    QSize sizeHint() const override;
    // Where the miniature window lies in the tile.
    QRect sketchRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Theme theme_;
    bool isSelected_;
};

} // namespace quorvel

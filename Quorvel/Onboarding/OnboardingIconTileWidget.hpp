#pragma once

#include <string>

#include <QWidget>

namespace quorvel {

// A row's symbol in the accent colour on a rounded tile of the accent at low opacity, 30 points
// square; the tile is stronger in the dark scheme.
class OnboardingIconTileWidget : public QWidget {
public:
    explicit OnboardingIconTileWidget(std::string symbol, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string symbol_;
};

} // namespace quorvel

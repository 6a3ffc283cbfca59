#pragma once

#include <string>

#include <QAbstractButton>

namespace quorvel {

// A toolbar button that is a 36-point circle around a 13-point symbol: a faint glass tint at rest,
// darker while the pointer is over it and darker still while it is held, as the day navigation's
// buttons are. No focus ring.
class ToolbarCircleButton : public QAbstractButton {
public:
    static constexpr int side = 36;
    static constexpr int symbolSize = 13;

    ToolbarCircleButton(std::string symbol, QWidget* parent = nullptr);

    QSize sizeHint() const override { return { side, side }; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string symbol_;
};

} // namespace quorvel

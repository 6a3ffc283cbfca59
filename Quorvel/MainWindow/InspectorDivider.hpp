#pragma once

#include <functional>
#include <optional>

#include <QWidget>

namespace quorvel {

// The clear strip on a column's edge (the inspector's leading edge, the sidebar's trailing one)
// that the user drags to make the column wider or narrower, under the column-resize pointer. Every move of a drag hands on the
// horizontal distance the pointer went since the press (negative to the left); the release ends
// the drag.
class InspectorDivider final : public QWidget {
public:
    static constexpr int stripWidth = 6;

    InspectorDivider(std::function<void(double translation)> drag, std::function<void()> end, QWidget* parent);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Hidden with its inspector, a drag that runs ends.
    void hideEvent(QHideEvent* event) override;

private:
    void endDrag();

    std::function<void(double)> drag_;
    std::function<void()> end_;
    std::optional<double> pressX_; // on the screen, while a drag runs
};

} // namespace quorvel

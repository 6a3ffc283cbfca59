#pragma once

#include <optional>

#include <QImage>
#include <QWidget>

#include "SharedUI/Charts/DayTreemapView.hpp"

namespace quorvel {

// Paints a DayTreemapView at the widget's size: group labels, tiles, and the hovered tile's
// outline and card; feeds it the pointer and its clicks. It has no height of its own.
class DayTreemapWidget : public QWidget {
public:
    explicit DayTreemapWidget(DayTreemapView view, QWidget* parent = nullptr);

    const DayTreemapView& view() const { return view_; }
    // New values; the pointer's position stays.
    void setView(DayTreemapView view);
    // The layout at the widget's size, kept until the values or the size change.
    const DayTreemap::Layout& laidOut() const;

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void paintLabel(QPainter& painter, const DayTreemap::Header& header) const;
    void paintTile(QPainter& painter, const DayTreemap::Tile& tile) const;
    void paintCard(QPainter& painter, const DayTreemap::Tile& tile) const;

    DayTreemapView view_;
    mutable std::optional<DayTreemap::Layout> layout_;
    mutable Size layoutSize_;
    // The labels and tiles as last drawn; the pointer only moves the outline and card over them.
    QImage drawnTiles_;
};

} // namespace quorvel

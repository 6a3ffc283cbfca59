#pragma once

#include <functional>

#include <QAbstractButton>

#include "SharedUI/Widgets/StatusPillStyle.hpp"
#include "SharedUI/Icons/SymbolLabel.hpp"

namespace quorvel {

// A button drawn as a filled pill (StatusPillStyle) with its symbol and title; the whole pill,
// padding included, takes clicks. Takes no keyboard focus.
class StatusPillButton : public QAbstractButton {
public:
    static constexpr int symbolSize = 12;
    static constexpr int symbolSpacing = 4;

    StatusPillButton(SymbolLabel label, StatusPillStyle style, std::function<void()> action, QWidget* parent = nullptr);

    const StatusPillStyle& style() const { return style_; }
    // The fill drawn now.
    QColor fill() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SymbolLabel label_;
    StatusPillStyle style_;
};

} // namespace quorvel

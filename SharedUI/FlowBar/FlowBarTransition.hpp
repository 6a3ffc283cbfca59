#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QVariantAnimation>

#include "SharedUI/FlowBar/FlowBarContent.hpp"
#include "SharedUI/FlowBar/FlowBarCount.hpp"
#include "SharedUI/FlowBar/FlowBarSpring.hpp"
#include "SharedUI/Theme/QtFonts.hpp"

class QPainter;

namespace quorvel {

// Draws a flow bar's pieces (the switch symbol, the count badge, the figures or the status line)
// and moves the bar from what it drew to what it draws next with the spring of the change: the
// bar's size follows the spring, pieces that only move glide, and the others cross-fade. Changes
// without a spring show at once. Shared by every flow bar widget; main thread only.
class FlowBarTransition {
public:
    // What a bar draws.
    struct Drawn {
        FlowBarContent content;
        FlowBarContent::Layout layout;
        FlowBarCount badge;
    };
    // How a bar draws its symbol and count.
    struct Style {
        double symbolSize;
        TextStyle countStyle;
    };

    // `stepped` runs at every step of a running spring and once a change shows: the bar takes
    // its new size and repaints.
    FlowBarTransition(Style style, std::function<void()> stepped);

    // The bar draws `next` from now on; a change that has a spring starts it from what is drawn.
    // The first one shows at once.
    void show(Drawn next);
    // The running spring, none while the bar stands still.
    std::optional<FlowBarSpring> running() const;
    // Ends a running spring where it was going.
    void finish();

    // What the bar draws once any spring has ended.
    const Drawn& target() const { return *to_; }
    // The bar's size at this point of the spring.
    Size size() const;
    void paint(QPainter& painter) const;

private:
    struct Piece;
    static std::vector<Piece> pieces(const Drawn& drawn);
    void paint(QPainter& painter, const Piece& piece, const Rect& frame, double opacity) const;
    // How far along the spring is: 1 while none runs.
    double position() const;

    Style style_;
    std::function<void()> stepped_;
    std::optional<Drawn> from_;
    std::optional<Drawn> to_;
    FlowBarSpring spring_;
    QVariantAnimation animation_;
};

} // namespace quorvel

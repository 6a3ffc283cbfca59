#pragma once

#include <functional>
#include <string>

#include <QWidget>

namespace quorvel {

// A header icon of the inspector: a symbol of 11 points in the inspector's ink, centred in a
// 22-point square (or the frame set with setFixedSize) that takes clicks and hovering as a whole,
// with no focus ring of the platform's: Tab reaches it with the app's quieter focus mark. Runs its
// action on each click released over it, and on Space while it has the keyboard. It may show
// another symbol while the pointer is over it.
class InspectorIconButton : public QWidget {
public:
    static constexpr int side = 22;
    static constexpr int symbolSize = 11;

    InspectorIconButton(std::string symbol, const std::string& label, std::function<void()> action,
        QWidget* parent = nullptr);

    const std::string& symbol() const { return symbol_; }
    void setSymbol(std::string symbol);
    // The symbol shown under the pointer; empty: the symbol above.
    void setHoverSymbol(std::string symbol);
    // The symbol drawn now.
    const std::string& shownSymbol() const { return underMouse() && !hoverSymbol_.empty() ? hoverSymbol_ : symbol_; }
    QSize sizeHint() const override { return size(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::string symbol_;
    std::string hoverSymbol_;
    std::function<void()> action_;
    bool pressed_ = false;
};

} // namespace quorvel

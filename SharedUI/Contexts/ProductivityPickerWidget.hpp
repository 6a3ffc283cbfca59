#pragma once

#include <memory>

#include <QWidget>

#include "SharedUI/Contexts/ProductivityPicker.hpp"

namespace quorvel {

// Draws a ProductivityPicker: a rounded track with its segments of equal width, the selected one
// raised, and hands clicks to the model. As its place asks, it never takes the keyboard focus and
// so draws no focus ring, or Tab reaches it (a click leaves the keyboard where it is, as on every
// control that takes no text), it shows the focus mark (FocusMark) while it has the keyboard, and
// Left and Right choose the segment before or after the selected one as a click on it does. Its
// accessible name is the model's. Follows the model's changes; the model outlives it.
// At its fitted width it is exactly as wide as the model's segments; stretched it asks for its
// titles and `stretchedTitlePadding` each, takes the width its layout gives it and shares out the
// room the titles leave equally, so that each title has the same room on its sides.
class ProductivityPickerWidget : public QWidget {
public:
    static constexpr int height = 22;
    static constexpr double cornerRadius = 6;
    static constexpr double inset = 2; // around the raised segment
    static constexpr double stretchedTitlePadding = 12; // points beyond the widest title

    enum class Width { fitted, stretched };
    enum class Keyboard { none, tabAndArrows };

    explicit ProductivityPickerWidget(std::shared_ptr<ProductivityPicker> picker, QWidget* parent = nullptr,
        Width width = Width::fitted, Keyboard keyboard = Keyboard::none);
    ~ProductivityPickerWidget() override;

    // The width of a title in the picker's font, for the model.
    static double titleWidth(const std::string& title);

    ProductivityPicker& picker() const { return *picker_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The rectangle of a segment, in this widget's coordinates.
    QRectF segmentRect(int segment) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void follow();

    std::shared_ptr<ProductivityPicker> picker_;
    Width width_;
    ChangeCallbacks::Id listener_ = 0;
};

} // namespace quorvel

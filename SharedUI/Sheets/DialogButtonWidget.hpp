#pragma once

#include <QAbstractButton>

class QPainter;

#include "SharedUI/Sheets/DialogButton.hpp"

namespace quorvel {

// Draws one dialog button from its look; a click is reported through QAbstractButton::clicked.
// A popover's row, narrower than a sheet's, sets its buttons closer around their titles.
class DialogButtonWidget : public QAbstractButton {
public:
    static constexpr int height = 28;
    static constexpr int sidePadding = 14;
    static constexpr int popoverSidePadding = 8;
    static constexpr int spinnerSize = 12;
    static constexpr int spinnerGap = 6;

    explicit DialogButtonWidget(const DialogButton& button, QWidget* parent = nullptr, int padding = sidePadding);

    // Shows the button as it is now: title, look, busy and enabled state.
    void setButton(const DialogButton& button);

    QSize sizeHint() const override;

    // A button of that look drawn over `area` of the painter's device, and the size it takes:
    // for buttons that other widgets make, drawn the same.
    static void paint(QPainter& painter, const QRect& area, const DialogButtonLook& look, const QString& title,
        const QFont& font, bool isBusy = false, int padding = sidePadding);
    static QSize sizeFor(const QString& title, const QFont& font, bool isBusy = false, int padding = sidePadding);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DialogButtonLook look_;
    bool isBusy_;
    int padding_; // on either side of the title
};

} // namespace quorvel

#pragma once

#include <QAbstractButton>

#include "SharedUI/Sheets/DialogButton.hpp"

namespace quorvel {

// Draws one dialog button from its look; a click is reported through QAbstractButton::clicked.
class DialogButtonWidget : public QAbstractButton {
public:
    static constexpr int height = 28;
    static constexpr int sidePadding = 14;
    static constexpr int spinnerSize = 12;
    static constexpr int spinnerGap = 6;

    explicit DialogButtonWidget(const DialogButton& button, QWidget* parent = nullptr);

    // Shows the button as it is now: title, look, busy and enabled state.
    void setButton(const DialogButton& button);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DialogButtonLook look_;
    bool isBusy_;
};

} // namespace quorvel

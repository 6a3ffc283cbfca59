#pragma once

#include <functional>
#include <map>

#include <QWidget>

#include "Quorvel/ContextEditing/ContextFlagPopover.hpp"
#include "SharedUI/Sheets/DialogButtonWidget.hpp"

class QLabel;
class QLineEdit;

namespace quorvel {

// Shows a ContextFlagPopover as a popup at its control: 264 wide and edged with a thin line, the
// reason field focused at once. Return commits the draft as typed, Escape cancels; a click outside
// closes it without saving anything. `onClosed` hears of every closing, whatever closed it.
class ContextFlagPopoverWidget : public QWidget {
public:
    ContextFlagPopoverWidget(ContextFlagPopover popover, std::function<void()> onClosed, QWidget* parent = nullptr);

    // Shows the popup under `anchor`, centred on it, within the anchor's window and its screen
    // (above the anchor where the screen has no room below it).
    void popUp(const QWidget& anchor);

    const ContextFlagPopover& model() const { return popover_; }
    QLineEdit& reasonField() const { return *reason_; }
    QLabel& note() const { return *note_; }
    // The line of a commit the store did not keep; hidden without one.
    QLabel& error() const { return *error_; }
    // The button of that kind; none when the popover has no such button.
    DialogButtonWidget* button(ContextFlagPopover::Button button) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    ContextFlagPopover popover_;
    std::function<void()> onClosed_;
    QLineEdit* reason_;
    QLabel* note_;
    QLabel* error_;
    std::map<ContextFlagPopover::Button, DialogButtonWidget*> buttons_;
};

} // namespace quorvel

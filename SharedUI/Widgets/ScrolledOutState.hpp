#pragma once

#include <QAccessible>
#include <QAccessibleWidget>

class QAbstractButton;
class QWidget;

namespace quorvel {

// Whether a stand-in for something its parent paints has been scrolled wholly out of view: it is
// shown, but the widgets round it clip it away, as a row that its scroll area has scrolled out.
// Assistive technology reads such a stand-in as off screen. The stand-in keeps one, and its owner
// has it followed after each scroll.
class ScrolledOutState {
public:
    explicit ScrolledOutState(QWidget& widget);

    bool isScrolledOut() const;
    // Tells assistive technology when the widget has been scrolled out of view or back in.
    void follow();

private:
    QWidget& widget_;
    bool wasScrolledOut_ = false;
};

// A stand-in's element for assistive technology, of the stand-in's role, off screen while its
// stand-in has been scrolled out of view.
class ScrolledOutInterface : public QAccessibleWidget {
public:
    ScrolledOutInterface(QWidget* widget, QAccessible::Role role, const ScrolledOutState& scrolledOut);

    QAccessible::State state() const override;

private:
    const ScrolledOutState& scrolledOut_;
};

// The same for a button, which assistive technology presses as a click.
class ScrolledOutButtonInterface : public ScrolledOutInterface {
public:
    ScrolledOutButtonInterface(QAbstractButton* button, const ScrolledOutState& scrolledOut);

    QStringList actionNames() const override;
    void doAction(const QString& name) override;
};

} // namespace quorvel

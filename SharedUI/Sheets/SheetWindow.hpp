#pragma once

#include <QObject>
#include <QPointer>

class QDialog;
class QPainter;
class QWidget;

namespace quorvel {

// What makes a dialog a sheet of its parent's window: modal to that window alone, without a
// frame of the window manager (so without buttons that would minimise or maximise it apart from
// its window), edged with a thin line of its own, and centred over the window each time it shows,
// whenever the window moves or changes size, and whenever its own size changes (a line that comes
// or goes). A dialog without a parent is centred on its screen. The dialog's Escape or cancel
// button closes it.
class SheetWindow : public QObject {
public:
    // Gives the dialog its sheet behaviour, before it first shows; owned by the dialog.
    static void attach(QDialog& dialog);
    // The sheet's edge, drawn over its outermost pixels.
    static void paintEdge(QWidget& sheet, QPainter& painter);
    // Moves a window, at its present size, to the middle of its screen's available area.
    static void centreOnScreen(QWidget& window);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit SheetWindow(QDialog& dialog);
    void follow(QWidget* owner);
    void place();
    static void centre(QWidget& window, const QWidget* over);

    QDialog& dialog_;
    QPointer<QWidget> owner_; // the window followed while the sheet shows
};

} // namespace quorvel

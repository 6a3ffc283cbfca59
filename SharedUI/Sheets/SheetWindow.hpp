#pragma once

#include <QObject>
#include <QPointer>

class QDialog;
class QPainter;
class QWidget;
class QWindow;

namespace quorvel {

// What makes a dialog a sheet of its parent's window: modal to that window alone, without a
// frame of the window manager (so without buttons that would minimise or maximise it apart from
// its window), edged with a thin line of its own, and centred over the window each time it shows
// and whenever the window moves or changes size. Once on screen, a sheet whose own size changes
// (a line that comes or goes, a row added) keeps its top edge and its middle, so that the control
// under the pointer stays there, unless that would take it off the screen. A dialog without a
// parent is centred on its screen. The dialog's Escape or cancel button closes it. While the sheet
// shows, its window hands the keyboard on to it whenever it becomes active (a click on it, a
// switch to it).
//
// Qt must know where the sheet is: the menus, lists and pickers of its controls open from that.
// Its X window exists before the sheet is placed, so the move to its place reaches the server
// just before the map, and Qt reads the server's answer to it only after the window manager has
// reparented the window into its frame: it then asks where the window is while the frame may still
// be at the screen's corner, and keeps that, for the window never moves on screen and nothing tells
// it otherwise. So at its first exposure after each showing, which comes after every event of its
// mapping, the sheet is placed once more and Qt is told its place again.
class SheetWindow : public QObject {
public:
    // Gives the dialog its sheet behaviour, before it first shows; owned by the dialog.
    static void attach(QDialog& dialog);
    // The sheet's edge, drawn over its outermost pixels.
    static void paintEdge(QWidget& sheet, QPainter& painter);
    // Moves a window, at its present size, to the middle of its screen's available area.
    static void centreOnScreen(QWidget& window);
    // Brings a sheet on screen to the front with the window it belongs to, and gives it the
    // keyboard: a second request of a question already open.
    static void bringForward(QDialog& sheet);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit SheetWindow(QDialog& dialog);
    void settle();
    void place();
    void keepPlace(QSize before);
    void handKeyboardBack();
    static void centre(QWidget& window, const QWidget* over);

    QDialog& dialog_;
    QPointer<QWidget> owner_; // the window followed while the sheet shows
    QPointer<QWindow> window_; // the sheet's own native window, whose exposure settles it
    bool settled_ = false; // on screen since it last showed, and Qt told where
};

} // namespace quorvel

#include "SharedUI/Sheets/SheetWindow.hpp"

#include <cmath>

#include <QDialog>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Sheets/WindowPlacement.hpp"

namespace quorvel {

namespace {

Rect rectOf(const QRect& rect)
{
    return { double(rect.x()), double(rect.y()), double(rect.width()), double(rect.height()) };
}

void moveTo(QWidget& window, Point origin)
{
    const QPoint corner(static_cast<int>(std::lround(origin.x)), static_cast<int>(std::lround(origin.y)));
    if (window.pos() != corner)
        window.move(corner);
}

// Moves the filter from what it watched to `object`.
template <class Object>
void watchInstead(QObject& filter, QPointer<Object>& watched, Object* object)
{
    if (watched == object)
        return;
    if (watched)
        watched->removeEventFilter(&filter);
    watched = object;
    if (watched)
        watched->installEventFilter(&filter);
}

} // namespace

SheetWindow::SheetWindow(QDialog& dialog)
    : QObject(&dialog)
    , dialog_(dialog)
{
}

void SheetWindow::attach(QDialog& dialog)
{
    dialog.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.installEventFilter(new SheetWindow(dialog)); // owned by the dialog
}

void SheetWindow::paintEdge(QWidget& sheet, QPainter& painter)
{
    painter.save();
    painter.setPen(QtTheme::color(ColorToken::tertiaryLabel));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(sheet.rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    painter.restore();
}

bool SheetWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &dialog_) {
        switch (event->type()) {
        case QEvent::Show: // placed before the window manager maps it, settled once it is on screen
            settled_ = false;
            watchInstead(*this, owner_, dialog_.parentWidget() ? dialog_.parentWidget()->window() : nullptr);
            watchInstead(*this, window_, dialog_.windowHandle());
            place();
            break;
        case QEvent::Hide:
            watchInstead<QWidget>(*this, owner_, nullptr);
            settled_ = false;
            break;
        case QEvent::Resize:
            if (!dialog_.isVisible())
                break;
            if (settled_)
                keepPlace(static_cast<QResizeEvent*>(event)->oldSize());
            else
                place(); // no one has seen it yet
            break;
        default:
            break;
        }
    } else if (watched == window_) {
        if (event->type() == QEvent::Expose && !settled_ && window_->isExposed())
            settle();
    } else if (watched == owner_) {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
            place();
        else if (event->type() == QEvent::WindowActivate)
            handKeyboardBack();
    }
    return false;
}

void SheetWindow::settle()
{
    settled_ = true;
    place(); // its window may have moved, or come to know its frame, since the sheet showed
    const QPoint corner = dialog_.geometry().topLeft();
    if (window_->position() != corner)
        window_->setPosition(corner); // the same place: the window manager answers with where it is
}

void SheetWindow::centreOnScreen(QWidget& window)
{
    centre(window, nullptr);
}

void SheetWindow::bringForward(QDialog& sheet)
{
    if (QWidget* owner = sheet.parentWidget() ? sheet.parentWidget()->window() : nullptr) {
        owner->setWindowState(owner->windowState() & ~Qt::WindowMinimized);
        owner->raise();
    }
    sheet.raise();
    sheet.activateWindow();
}

void SheetWindow::place()
{
    centre(dialog_, owner_);
}

void SheetWindow::keepPlace(QSize before)
{
    const QScreen* screen = dialog_.screen();
    if (!screen)
        return;
    const Point corner = WindowPlacement::resized(rectOf(QRect(dialog_.pos(), before)),
        { double(dialog_.width()), double(dialog_.height()) }, rectOf(screen->availableGeometry()));
    moveTo(dialog_, corner);
}

void SheetWindow::handKeyboardBack()
{
    // The window behind the sheet became active: Qt gives a window the focus itself, past the
    // window manager, when it is clicked while its sheet has the keyboard. The sheet takes it back
    // once the window manager has taken in the change.
    QTimer::singleShot(0, &dialog_, [this] {
        if (dialog_.isVisible() && owner_ && owner_->isActiveWindow())
            dialog_.activateWindow();
    });
}

void SheetWindow::centre(QWidget& window, const QWidget* over)
{
    const QScreen* screen = over ? over->screen() : window.screen();
    if (!screen)
        return;
    const Rect available = rectOf(screen->availableGeometry());
    const Size size { double(window.width()), double(window.height()) };
    moveTo(window, WindowPlacement::centred(over ? rectOf(over->frameGeometry()) : available, size, available));
}

} // namespace quorvel

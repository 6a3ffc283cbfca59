#include "SharedUI/Sheets/SheetWindow.hpp"

#include <cmath>

#include <QDialog>
#include <QEvent>
#include <QPainter>
#include <QScreen>

#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Sheets/WindowPlacement.hpp"

namespace quorvel {

namespace {

Rect rectOf(const QRect& rect)
{
    return { double(rect.x()), double(rect.y()), double(rect.width()), double(rect.height()) };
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
        // Shown: placed before the window manager maps it, then kept over its window.
        if (event->type() == QEvent::Show) {
            follow(dialog_.parentWidget() ? dialog_.parentWidget()->window() : nullptr);
            place();
        } else if (event->type() == QEvent::Hide) {
            follow(nullptr);
        } else if (event->type() == QEvent::Resize && dialog_.isVisible()) {
            place(); // a sheet that grows stays centred, and the window manager places nothing
        }
    } else if (watched == owner_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        place();
    }
    return false;
}

void SheetWindow::follow(QWidget* owner)
{
    if (owner_ == owner)
        return;
    if (owner_)
        owner_->removeEventFilter(this);
    owner_ = owner;
    if (owner_)
        owner_->installEventFilter(this);
}

void SheetWindow::centreOnScreen(QWidget& window)
{
    centre(window, nullptr);
}

void SheetWindow::place()
{
    centre(dialog_, owner_);
}

void SheetWindow::centre(QWidget& window, const QWidget* over)
{
    const QScreen* screen = over ? over->screen() : window.screen();
    if (!screen)
        return;
    const Rect available = rectOf(screen->availableGeometry());
    const Size size { double(window.width()), double(window.height()) };
    const Point origin = WindowPlacement::centred(over ? rectOf(over->frameGeometry()) : available, size, available);
    const QPoint corner(static_cast<int>(std::lround(origin.x)), static_cast<int>(std::lround(origin.y)));
    if (window.pos() != corner)
        window.move(corner);
}

} // namespace quorvel

#include "SharedUI/Widgets/TextFocusReleaser.hpp"

#include <cstdint>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "SharedUI/Widgets/NonTextControls.hpp"

namespace quorvel {

namespace {

bool isText(const QWidget& widget)
{
    if (const auto* box = qobject_cast<const QComboBox*>(&widget))
        return box->isEditable();
    return qobject_cast<const QLineEdit*>(&widget) || qobject_cast<const QTextEdit*>(&widget)
        || qobject_cast<const QPlainTextEdit*>(&widget) || qobject_cast<const QAbstractSpinBox*>(&widget);
}

// The control that is being edited, whole: the outermost text widget around the focused one (a
// text view with its frame and margins, a spin box or an editable pop-up with its line edit and
// buttons), and the widgets around it that pass their focus on to it; none when no text has focus.
QWidget* editedControl(QWidget* focused)
{
    QWidget* control = nullptr;
    for (QWidget* widget = focused; widget; widget = widget->isWindow() ? nullptr : widget->parentWidget()) {
        if (isText(*widget) || (control && widget->focusProxy() == control))
            control = widget;
    }
    return control;
}

// The part of the widget its ancestors leave in view, in its window's coordinates.
QRect visibleRect(const QWidget& widget)
{
    const QWidget* window = widget.window();
    QRect visible(widget.mapTo(window, QPoint()), widget.size());
    for (const QWidget* outer = widget.parentWidget(); outer && outer != window; outer = outer->parentWidget())
        visible &= QRect(outer->mapTo(window, QPoint()), outer->size());
    return visible & window->rect();
}

} // namespace

TextFocusReleaser::TextFocusReleaser(std::shared_ptr<NotificationCenter> center)
    : center_(std::move(center))
{
}

TextFocusReleaser::~TextFocusReleaser()
{
    if (isStarted_ && qApp)
        qApp->removeEventFilter(this);
}

std::string TextFocusReleaser::windowObject(const QWidget* window)
{
    return "window " + std::to_string(reinterpret_cast<std::uintptr_t>(window));
}

void TextFocusReleaser::start()
{
    if (isStarted_)
        return;
    isStarted_ = true;
    qApp->installEventFilter(this);
}

bool TextFocusReleaser::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    const auto* press = static_cast<QMouseEvent*>(event);
    auto* target = qobject_cast<QWidget*>(watched);
    if (!target || (press->button() != Qt::LeftButton && press->button() != Qt::RightButton))
        return false;
    QWidget* window = target->window();
    QWidget* control = editedControl(QApplication::focusWidget());
    if (!control || control->window() != window)
        return false;
    const QPoint inWindow = window->mapFromGlobal(press->globalPosition().toPoint());
    if (visibleRect(*control).contains(inWindow))
        return false; // a press on the field itself, its frame and margins included: editing goes on
    // Judged by what is under the pointer, so the press that a label leaves to its row, or a
    // button to the window, is judged alike.
    const QWidget* pressed = window->childAt(inWindow);
    if (NonTextControls::contain(pressed ? *pressed : *target))
        return false; // a button, a check box or a segment leaves the keyboard where it is
    control->clearFocus();
    center_->post(didReleaseNotification, windowObject(window));
    return false;
}

} // namespace quorvel

#include "SharedUI/Widgets/TextFocusReleaser.hpp"

#include <cstdint>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace quorvel {

namespace {

// The control that is being edited: a line edit, or the scroll area of a text view (whose
// visible frame counts, not the text inside it); none when no text has focus.
QWidget* editedControl(QWidget* focused)
{
    if (!focused)
        return nullptr;
    if (qobject_cast<QLineEdit*>(focused))
        return focused;
    for (QWidget* widget = focused; widget; widget = widget->parentWidget()) {
        if (qobject_cast<QTextEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget))
            return widget;
    }
    return nullptr;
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
    const QPoint inControl = control->mapFromGlobal(press->globalPosition().toPoint());
    if (control->visibleRegion().contains(inControl))
        return false; // a press on the field itself: editing goes on
    control->clearFocus();
    center_->post(didReleaseNotification, windowObject(window));
    return false;
}

} // namespace quorvel

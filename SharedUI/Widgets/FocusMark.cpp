#include "SharedUI/Widgets/FocusMark.hpp"

#include <algorithm>

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFocusFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>

#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Widgets/FocusEffects.hpp"

namespace quorvel::FocusMark {

namespace {

    constexpr const char* roundProperty = "quorvelFocusMarkRound";
    constexpr double defaultRadius = 6;

    struct Look {
        double width;
        double alpha;
    };

    constexpr Look lookOf(Strength strength)
    {
        return strength == Strength::full ? Look { 3, 0.6 } : Look { 2, 0.5 };
    }

    // A control that takes typing and shows where it goes with its caret.
    bool takesText(const QWidget& control)
    {
        if (const auto* edit = qobject_cast<const QTextEdit*>(&control))
            return !edit->isReadOnly();
        if (const auto* edit = qobject_cast<const QPlainTextEdit*>(&control))
            return !edit->isReadOnly();
        if (const auto* box = qobject_cast<const QComboBox*>(&control))
            return box->isEditable();
        return qobject_cast<const QLineEdit*>(&control) || qobject_cast<const QAbstractSpinBox*>(&control);
    }

    // A standard control whose focus the style draws, unless a style sheet draws it instead. The
    // style draws a default button as it draws a focused one, so that one shows the app's mark.
    bool styleMarks(const QWidget& control)
    {
        if (const auto* push = qobject_cast<const QPushButton*>(&control); push && push->isDefault())
            return false;
        const bool standard = qobject_cast<const QPushButton*>(&control) || qobject_cast<const QToolButton*>(&control)
            || qobject_cast<const QCheckBox*>(&control) || qobject_cast<const QRadioButton*>(&control)
            || qobject_cast<const QComboBox*>(&control) || qobject_cast<const QAbstractSlider*>(&control)
            || qobject_cast<const QTabBar*>(&control) || qobject_cast<const QAbstractItemView*>(&control)
            || qobject_cast<const QGroupBox*>(&control) || qobject_cast<const QLabel*>(&control);
        return standard && !control.testAttribute(Qt::WA_StyleSheet);
    }

    bool byKeyboard(Qt::FocusReason reason)
    {
        return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
    }

    // The keyboard leaves the control only for a while: its window went inactive, or a pop-up opened.
    bool forAWhile(Qt::FocusReason reason)
    {
        return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
    }

} // namespace

void paint(QPainter& painter, const QRectF& area, Strength strength, double cornerRadius)
{
    const Look look = lookOf(strength);
    const double half = look.width / 2;
    const QRectF ring = area.adjusted(half, half, -half, -half);
    const double radius = std::min({ cornerRadius, ring.width() / 2, ring.height() / 2 });
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QtTheme::color(ColorToken::accent, look.alpha), look.width));
    painter.drawRoundedRect(ring, radius, radius);
    painter.restore();
}

Strength strengthFor(const QWidget& control)
{
    return FocusEffects::areOff(&control) ? Strength::quiet : Strength::full;
}

double cornerRadius(const QWidget& control)
{
    const double radius = control.property(roundProperty).toBool() ? std::min(control.width(), control.height()) / 2.0
                                                                   : defaultRadius;
    return radius + margin;
}

void round(QWidget& control)
{
    control.setProperty(roundProperty, true);
}

bool marks(const QWidget& control)
{
    if (control.isWindow() || takesText(control))
        return false;
    return FocusEffects::areOff(&control) || !styleMarks(control);
}

bool Follower::eventFilter(QObject* object, QEvent* event)
{
    const auto type = event->type();
    if ((type != QEvent::FocusIn && type != QEvent::FocusOut) || !object->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(object);
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    if (type == QEvent::FocusIn) {
        if (byKeyboard(reason))
            follow(marks(*widget) ? widget : nullptr);
        else if (!(forAWhile(reason) && widget == control_))
            follow(nullptr);
    } else if (widget == control_ && !forAWhile(reason)) {
        follow(nullptr);
    }
    return false;
}

void Follower::follow(QWidget* control)
{
    control_ = control;
    if (!control) {
        if (frame_)
            frame_->setWidget(nullptr);
        return;
    }
    if (!frame_)
        frame_ = new QFocusFrame(control); // moves to the control's parent
    frame_->setWidget(control);
    frame_->show();
}

} // namespace quorvel::FocusMark

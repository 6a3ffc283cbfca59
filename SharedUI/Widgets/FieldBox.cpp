#include "SharedUI/Widgets/FieldBox.hpp"

#include <algorithm>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace quorvel {

namespace {

// The property of a box that names the field it carries.
constexpr const char* fieldProperty = "quorvelFieldBoxField";

// A reader that explores the window under the pointer names the box's margins as the field they
// lead to, under the field's name as it reads now, not as an unnamed pane; a name of the box's
// own wins.
class BoxAccessible final : public QAccessibleWidget {
public:
    static QAccessibleInterface* make(const QString&, QObject* object)
    {
        auto* box = qobject_cast<QWidget*>(object);
        if (!box)
            return nullptr;
        auto* field = qobject_cast<QWidget*>(box->property(fieldProperty).value<QObject*>());
        return field ? new BoxAccessible(*box, *field) : nullptr;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty() && field_)
            if (QAccessibleInterface* field = QAccessible::queryAccessibleInterface(field_.data()))
                return field->text(QAccessible::Name);
        return QAccessibleWidget::text(kind);
    }

private:
    BoxAccessible(QWidget& box, QWidget& field)
        : QAccessibleWidget(&box)
        , field_(&field)
    {
    }

    QPointer<QWidget> field_;
};

// Hands the presses that reach the box, and the moves and release of the same button, to the
// widget of the field under the nearest point of the field.
class ClickPasser final : public QObject {
public:
    ClickPasser(QWidget& box, QWidget& field)
        : QObject(&box)
        , box_(box)
        , field_(&field)
    {
        box.setFocusProxy(&field);
        box.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &box_ || !field_)
            return false;
        if (passing_)
            return true; // what the field leaves of a passed event comes back here: it goes no further
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            const auto* press = static_cast<QMouseEvent*>(event);
            if (press->button() != Qt::LeftButton || !field_->isEnabled() || !field_->isVisible())
                return false;
            const QPoint inField = nearestInField(press->position().toPoint());
            QWidget* target = field_->childAt(inField);
            receiver_ = target ? target : field_.data();
            field_->setFocus(Qt::MouseFocusReason);
            pass(*press, inField);
            return true;
        }
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease: {
            if (!receiver_)
                return false;
            const auto* mouse = static_cast<QMouseEvent*>(event);
            pass(*mouse, nearestInField(mouse->position().toPoint()));
            if (event->type() == QEvent::MouseButtonRelease && mouse->buttons() == Qt::NoButton)
                receiver_ = nullptr;
            return true;
        }
        default:
            return false;
        }
    }

private:
    // The point of the field nearest to a point of the box, in the field's coordinates.
    QPoint nearestInField(QPoint inBox) const
    {
        const QPoint point = field_->mapFrom(&box_, inBox);
        const QRect inside = field_->rect().adjusted(1, 1, -2, -2);
        return { std::clamp(point.x(), inside.left(), inside.right()), std::clamp(point.y(), inside.top(), inside.bottom()) };
    }

    void pass(const QMouseEvent& event, QPoint inField) const
    {
        const QPoint local = receiver_->mapFrom(field_.data(), inField);
        QMouseEvent passed(event.type(), QPointF(local), QPointF(receiver_->mapToGlobal(local)), event.button(),
            event.buttons(), event.modifiers(), event.pointingDevice());
        passing_ = true;
        QCoreApplication::sendEvent(receiver_.data(), &passed);
        passing_ = false;
    }

    QWidget& box_;
    QPointer<QWidget> field_;
    QPointer<QWidget> receiver_; // while a passed press's button is down
    mutable bool passing_ = false;
};

} // namespace

void FieldBox::passClicks(QWidget& box, QWidget& field)
{
    box.setProperty(fieldProperty, QVariant::fromValue(static_cast<QObject*>(&field)));
    static const bool readerNamesBoxes = [] {
        QAccessible::installFactory(&BoxAccessible::make);
        return true;
    }();
    static_cast<void>(readerNamesBoxes);
    new ClickPasser(box, field); // owned by the box
}

} // namespace quorvel

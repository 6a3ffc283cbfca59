#include "SharedUI/Widgets/AccessibleStandIn.hpp"

namespace quorvel {

AccessibleStandIn::AccessibleStandIn(std::function<void()> press, QWidget* parent)
    : QAbstractButton(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    QObject::connect(this, &QAbstractButton::clicked, this, [press = std::move(press)] {
        if (press)
            press();
    });
}

void AccessibleStandIn::setName(const std::string& name)
{
    const QString text = QString::fromStdString(name);
    if (accessibleName() != text)
        setAccessibleName(text);
}

void AccessibleStandIn::paintEvent(QPaintEvent*)
{
    // The parent draws the control.
}

} // namespace quorvel

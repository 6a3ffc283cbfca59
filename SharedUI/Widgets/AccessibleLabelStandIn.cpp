#include "SharedUI/Widgets/AccessibleLabelStandIn.hpp"

namespace quorvel {

AccessibleLabelStandIn::AccessibleLabelStandIn(QWidget* parent)
    : QLabel(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void AccessibleLabelStandIn::setName(const std::string& name)
{
    const QString text = QString::fromStdString(name);
    if (accessibleName() != text)
        setAccessibleName(text);
}

void AccessibleLabelStandIn::paintEvent(QPaintEvent*)
{
    // The parent draws what it stands for.
}

} // namespace quorvel

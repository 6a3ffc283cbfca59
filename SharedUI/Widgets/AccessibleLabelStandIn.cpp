#include "SharedUI/Widgets/AccessibleLabelStandIn.hpp"

namespace quorvel {
namespace {

QAccessibleInterface* labelStandInInterface(const QString& className, QObject* object)
{
    // Stand-ins have no meta-object of their own: they are asked for under their base's name.
    auto* standIn = dynamic_cast<AccessibleLabelStandIn*>(object);
    return standIn && className == QLatin1String("QLabel")
        ? new ScrolledOutInterface(standIn, QAccessible::StaticText, standIn->scrolledOut())
        : nullptr;
}

} // namespace

AccessibleLabelStandIn::AccessibleLabelStandIn(QWidget* parent)
    : QLabel(parent)
{
    // After the application's own factories, so that it is asked first.
    static const bool installed = (QAccessible::installFactory(&labelStandInInterface), true);
    static_cast<void>(installed);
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

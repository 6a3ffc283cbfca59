#include "SharedUI/Widgets/AccessibleStandIn.hpp"

#include <QAccessible>

namespace quorvel {
namespace {

// A stand-in as assistive technology finds it: a push button, selected while its row is the
// chosen one, whose press clicks it.
class StandInInterface : public ScrolledOutButtonInterface {
public:
    StandInInterface(AccessibleStandIn* standIn, const ScrolledOutState& scrolledOut)
        : ScrolledOutButtonInterface(standIn, scrolledOut)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = ScrolledOutButtonInterface::state();
        state.selected = static_cast<AccessibleStandIn*>(widget())->isSelected();
        return state;
    }
};

QAccessibleInterface* standInInterface(const QString& className, QObject* object)
{
    // Stand-ins have no meta-object of their own: they are asked for under their base's name.
    auto* standIn = dynamic_cast<AccessibleStandIn*>(object);
    return standIn && className == QLatin1String("QAbstractButton") ? new StandInInterface(standIn, standIn->scrolledOut())
                                                                     : nullptr;
}

} // namespace

AccessibleStandIn::AccessibleStandIn(std::function<void()> press, QWidget* parent)
    : QAbstractButton(parent)
{
    // After the application's own factories, so that it is asked first.
    static const bool installed = (QAccessible::installFactory(&standInInterface), true);
    static_cast<void>(installed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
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

void AccessibleStandIn::setDescription(const std::string& description)
{
    const QString text = QString::fromStdString(description);
    if (accessibleDescription() != text)
        setAccessibleDescription(text);
}

void AccessibleStandIn::setSelected(bool isSelected)
{
    if (isSelected == isSelected_)
        return;
    isSelected_ = isSelected;
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}


void AccessibleStandIn::paintEvent(QPaintEvent*)
{
    // The parent draws the control.
}

} // namespace quorvel

#include "SharedUI/Widgets/FocusEffects.hpp"

#include <QPushButton>
#include <QWidget>

namespace quorvel::FocusEffects {

namespace {

    constexpr const char* property = "quorvelFocusEffectsOff";

} // namespace

void switchOff(QWidget& area)
{
    area.setProperty(property, true);
}

bool areOff(const QWidget* widget)
{
    for (; widget; widget = widget->parentWidget())
        if (widget->property(property).toBool())
            return true;
    return false;
}

void polish(QWidget& widget)
{
    if (auto* button = qobject_cast<QPushButton*>(&widget); button && areOff(button))
        button->setAutoDefault(false);
}

} // namespace quorvel::FocusEffects

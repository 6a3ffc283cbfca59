#include "SharedUI/Widgets/KeyLedHover.hpp"

#include <QAbstractScrollArea>
#include <QCursor>
#include <QPoint>
#include <QVariant>

namespace quorvel::KeyLedHover {

namespace {

    // The pointer's place on the screen when the keys took the lead, on the list's scroll area.
    constexpr const char* property = "quorvelKeysLeadAt";

} // namespace

void keysLead(QAbstractScrollArea& area)
{
    area.setProperty(property, QCursor::pos());
}

bool pointerLeads(QWidget& widget, const QPoint& global)
{
    for (QWidget* parent = &widget; parent; parent = parent->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(parent);
        if (!area)
            continue;
        const QVariant restingAt = area->property(property);
        if (!restingAt.isValid())
            continue;
        if (restingAt.toPoint() == global)
            return false;
        area->setProperty(property, QVariant());
        return true;
    }
    return true;
}

} // namespace quorvel::KeyLedHover

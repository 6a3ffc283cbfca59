#include "SharedUI/Widgets/NonTextControls.hpp"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QScrollArea>
#include <QTabBar>
#include <QWidget>

namespace quorvel::NonTextControls {

namespace {

    constexpr const char* markProperty = "quorvelTakesNoText";

    bool isPopUpMenu(const QWidget& widget)
    {
        const auto* box = qobject_cast<const QComboBox*>(&widget);
        return box && !box->isEditable();
    }

    bool isOne(const QWidget& widget)
    {
        return qobject_cast<const QAbstractButton*>(&widget) || qobject_cast<const QAbstractSlider*>(&widget)
            || qobject_cast<const QTabBar*>(&widget) || isPopUpMenu(widget) || widget.property(markProperty).toBool();
    }

} // namespace

void mark(QWidget& widget)
{
    widget.setProperty(markProperty, true);
}

bool contain(const QWidget& widget)
{
    for (const QWidget* part = &widget; part; part = part->isWindow() ? nullptr : part->parentWidget())
        if (isOne(*part))
            return true;
    return false;
}

void polish(QWidget& widget)
{
    if (qobject_cast<QScrollArea*>(&widget))
        widget.setFocusPolicy(Qt::NoFocus);
    else if (isPopUpMenu(widget) && (widget.focusPolicy() & Qt::ClickFocus))
        widget.setFocusPolicy(focusPolicy);
}

} // namespace quorvel::NonTextControls

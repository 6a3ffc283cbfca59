#include "SharedUI/Widgets/DrawnTabOrder.hpp"

#include <algorithm>
#include <vector>

#include <QLayout>
#include <QWidget>

namespace quorvel {

namespace {

    void collectStops(const QLayout& layout, std::vector<QWidget*>& stops);

    void collectStops(QWidget& widget, std::vector<QWidget*>& stops)
    {
        if (widget.isWindow())
            return;
        if (widget.focusPolicy() & Qt::TabFocus)
            stops.push_back(&widget);
        if (const QLayout* layout = widget.layout())
            collectStops(*layout, stops);
    }

    void collectStops(const QLayout& layout, std::vector<QWidget*>& stops)
    {
        for (int index = 0; index < layout.count(); ++index) {
            QLayoutItem* item = layout.itemAt(index);
            if (QWidget* widget = item->widget())
                collectStops(*widget, stops);
            else if (const QLayout* inner = item->layout())
                collectStops(*inner, stops);
        }
    }

} // namespace

void tabInDrawnOrder(QWidget& content)
{
    std::vector<QWidget*> stops;
    if (const QLayout* layout = content.layout())
        collectStops(*layout, stops);
    if (stops.empty())
        return;
    // The stops take the place in the window's order of the one that comes first there now.
    QWidget* before = &content;
    for (QWidget* next = content.nextInFocusChain(); next != &content; next = next->nextInFocusChain()) {
        if (std::ranges::find(stops, next) != stops.end())
            break;
        before = next;
    }
    if (before != stops.front())
        QWidget::setTabOrder(before, stops.front());
    for (std::size_t index = 1; index < stops.size(); ++index)
        QWidget::setTabOrder(stops[index - 1], stops[index]);
}

} // namespace quorvel

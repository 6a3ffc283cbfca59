#include "SharedUI/Widgets/ScrollIntoView.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>

namespace quorvel {

void scrollIntoView(QScrollArea& area, QWidget& target)
{
    scrollIntoView(area, target, [&target] { return target.rect(); });
}

void scrollIntoView(QScrollArea& area, QWidget& target, const std::function<QRect()>& part)
{
    QWidget* content = area.widget();
    if (!content || !content->isAncestorOf(&target))
        return;
    // Innermost first: a layout that changes its widget's size hint invalidates the one around it.
    for (QWidget* holder = target.parentWidget(); holder; holder = holder->parentWidget()) {
        if (QLayout* layout = holder->layout())
            layout->activate();
        if (holder == content)
            break;
    }
    // The area sizes its content and sets its range now rather than when the request would come
    // round; the content's new size runs the activated layouts down to the target.
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(&area, &request);

    QScrollBar& bar = *area.verticalScrollBar();
    const QRect shown = part();
    const int top = target.mapTo(content, shown.topLeft()).y();
    const int bottom = top + shown.height();
    const int view = area.viewport()->height();
    int value = bar.value();
    if (bottom > value + view)
        value = bottom - view;
    if (top < value)
        value = top;
    bar.setValue(value);
}

} // namespace quorvel

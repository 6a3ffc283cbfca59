#include "Quorvel/ContextEditing/SplitList.hpp"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QScrollArea>
#include <QVBoxLayout>


namespace quorvel {

SplitList::SplitList(double maxHeight, QWidget* content, QWidget* parent)
    : ListBox(parent)
    , maxHeight_(maxHeight)
    , content_(content)
    , scroll_(new QScrollArea(this)) // owned by this widget
{
    auto* layout = new QVBoxLayout(this); // owned by this widget
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll_);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->setWidgetResizable(true);
    scroll_->setWidget(content_);
    scroll_->viewport()->setAutoFillBackground(false);
    content_->setAutoFillBackground(false);
    content_->installEventFilter(this);
    refit();
}

void SplitList::refit()
{
    const int width = scroll_->viewport()->width() > 0 ? scroll_->viewport()->width() : content_->sizeHint().width();
    const int height = content_->hasHeightForWidth() ? content_->heightForWidth(width) : content_->sizeHint().height();
    setFixedHeight(static_cast<int>(std::min(static_cast<double>(height), maxHeight_)));
}

void SplitList::show(QWidget& child)
{
    scroll_->ensureWidgetVisible(&child, 0, 0);
}

bool SplitList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == content_ && event->type() == QEvent::LayoutRequest)
        refit();
    return ListBox::eventFilter(watched, event);
}

} // namespace quorvel

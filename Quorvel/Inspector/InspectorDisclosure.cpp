#include "Quorvel/Inspector/InspectorDisclosure.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

#include "SharedUI/Icons/SymbolIcons.hpp"
#include "SharedUI/Widgets/NonTextControls.hpp"

namespace quorvel {

InspectorDisclosure::InspectorDisclosure(bool isExpanded, std::function<void()> action, QWidget* parent)
    : QWidget(parent)
    , isExpanded_(isExpanded)
    , action_(std::move(action))
{
    setCursor(Qt::PointingHandCursor);
    NonTextControls::mark(*this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    auto* chevron = new QLabel(this);
    chevron->setFixedWidth(chevronWidth);
    SymbolIcons::show(*chevron, isExpanded ? "chevron.down" : "chevron.right", chevronSize, ColorToken::inspectorInk);
    chevron->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    chevron->setContentsMargins(0, 4, 0, 0);
    row->addWidget(chevron, 0, Qt::AlignTop);
    content_ = new QHBoxLayout;
    content_->setSpacing(4);
    row->addLayout(content_, 1);
}

void InspectorDisclosure::addContent(QWidget* widget, int stretch, Qt::Alignment alignment)
{
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    content_->addWidget(widget, stretch, alignment);
}

void InspectorDisclosure::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void InspectorDisclosure::mouseReleaseEvent(QMouseEvent* event)
{
    const bool clicked = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (clicked && action_)
        action_();
}

} // namespace quorvel

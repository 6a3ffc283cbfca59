#include "SharedUI/Contexts/ProjectMenuButton.hpp"

#include <algorithm>

#include <QFontMetrics>

namespace quorvel {

namespace {

QString literal(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

ProjectMenuButton::ProjectMenuButton(QWidget* parent)
    : QToolButton(parent)
{
    setPopupMode(QToolButton::InstantPopup);
    setAutoRaise(true);
}

void ProjectMenuButton::setChoice(const std::string& name, const QIcon& mark)
{
    name_ = QString::fromStdString(name);
    setIcon(mark);
    setToolButtonStyle(mark.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextBesideIcon);
    setText(literal(name_));
    updateGeometry();
    showName();
}

QSize ProjectMenuButton::sizeHint() const
{
    // As wide as the whole name, whatever part of it shows now.
    const QFontMetrics metrics(font());
    const QSize shown = QToolButton::sizeHint();
    return { shown.width() + metrics.horizontalAdvance(name_) - metrics.horizontalAdvance(shownName()), shown.height() };
}

void ProjectMenuButton::resizeEvent(QResizeEvent* event)
{
    QToolButton::resizeEvent(event);
    showName();
}

void ProjectMenuButton::showName()
{
    const QFontMetrics metrics(font());
    const int room = width() - (sizeHint().width() - metrics.horizontalAdvance(name_));
    // The whole name where its rounded advance fits: elidedText measures in fractions and would
    // cut a name that the size hint made room for.
    setText(literal(room >= metrics.horizontalAdvance(name_) ? name_ : metrics.elidedText(name_, Qt::ElideRight, std::max(room, 0))));
}

QString ProjectMenuButton::shownName() const
{
    return QString(text()).replace(QStringLiteral("&&"), QStringLiteral("&"));
}

} // namespace quorvel

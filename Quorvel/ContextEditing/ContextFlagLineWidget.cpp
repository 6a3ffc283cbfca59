#include "Quorvel/ContextEditing/ContextFlagLineWidget.hpp"

#include <cmath>

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include "ContextCore/Text/LocalizedString.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Shortcuts/ShortcutStore.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"

namespace quorvel {

namespace {

int whole(double points)
{
    return static_cast<int>(std::lround(points));
}

} // namespace

ContextFlagLineWidget::ContextFlagLineWidget(
    ContextFlagLine line, AppLanguage::Resolved language, const ShortcutStore* shortcuts, QWidget* parent)
    : QWidget(parent)
    , line_(std::move(line))
    , symbol_(new QLabel(this))
    , reason_(new QLabel(this))
    , remove_(new QToolButton(this))
{
    using Line = ContextFlagLine;
    setFont(QtFonts::font(TextStyle::body));

    SymbolIcons::show(*symbol_, "flag.fill", Line::symbolSize, Line::flagColor);
    symbol_->setContentsMargins(0, whole(Line::symbolTopPadding), 0, 0);
    symbol_->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    reason_->setTextFormat(Qt::PlainText);
    reason_->setWordWrap(true);
    reason_->setText(QString::fromStdString(line_.text(language)));
    reason_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QSizePolicy policy = reason_->sizePolicy(); // keeps the height for width of wrapped text
    policy.setHorizontalPolicy(QSizePolicy::Expanding);
    reason_->setSizePolicy(policy);
    QtTheme::setColor(*reason_, QPalette::WindowText, line_.textColor());
    reason_->setToolTip(QString::fromStdString(localizedString("flagEdit", language)));
    reason_->setCursor(Qt::PointingHandCursor);
    reason_->installEventFilter(this);

    const std::string removeTitle = localizedString("flagRemove", language);
    remove_->setFixedSize(whole(Line::removeSide), whole(Line::removeSide));
    remove_->setAutoRaise(true);
    remove_->setIcon(SymbolIcons::icon("xmark", ColorToken::inspectorInk));
    remove_->setIconSize(QSize(whole(Line::removeSymbolSize), whole(Line::removeSymbolSize)));
    remove_->setToolTip(QString::fromStdString(
        shortcuts ? shortcuts->textWithShortcut(removeTitle, line_.removeShortcut) : removeTitle));
    remove_->setAccessibleName(QString::fromStdString(removeTitle));
    QObject::connect(remove_, &QToolButton::clicked, this, [this] {
        if (line_.onRemove)
            line_.onRemove();
    });

    auto* row = new QHBoxLayout(this); // owned by this widget
    row->setContentsMargins(whole(Line::leadingPadding), whole(Line::topPadding), whole(Line::trailingPadding),
        whole(Line::bottomPadding));
    row->setSpacing(whole(Line::spacing));
    row->addWidget(symbol_, 0, Qt::AlignTop);
    row->addWidget(reason_, 1);
    row->addWidget(remove_, 0, Qt::AlignTop);
}

bool ContextFlagLineWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == reason_ && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && reason_->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
        if (line_.onEdit)
            line_.onEdit();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ContextFlagLineWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath band;
    band.addRoundedRect(QRectF(rect()), ContextFlagLine::cornerRadius, ContextFlagLine::cornerRadius);
    painter.fillPath(band, QtTheme::color(ContextFlagLine::background));
}

} // namespace quorvel

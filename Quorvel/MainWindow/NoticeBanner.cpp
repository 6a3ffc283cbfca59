#include "Quorvel/MainWindow/NoticeBanner.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "SharedUI/Sheets/DialogButtonWidget.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"

namespace quorvel {

NoticeBanner::NoticeBanner(QWidget* parent)
    : QWidget(parent)
    , message_(new QLabel(this))
    , row_(new QHBoxLayout(this))
{
    message_->setTextFormat(Qt::PlainText);
    message_->setWordWrap(true);
    message_->setFont(QtFonts::font(TextStyle::body));
    row_->setContentsMargins(12, 8, 12, 8);
    row_->setSpacing(12);
    row_->addWidget(message_, 1);
}

QString NoticeBanner::message() const
{
    return message_->text();
}

void NoticeBanner::setMessage(const QString& text)
{
    message_->setText(text);
}

QAbstractButton* NoticeBanner::addButton()
{
    auto* button = new DialogButtonWidget(DialogButton { {}, DialogButton::Role::cancel, false, false, {} }, this);
    row_->addWidget(button, 0, Qt::AlignVCenter);
    return button;
}

void NoticeBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QtTheme::color(ColorToken::overBudgetSoft));
    painter.fillRect(QRect(0, height() - 1, width(), 1), QtTheme::color(ColorToken::separator));
}

} // namespace quorvel

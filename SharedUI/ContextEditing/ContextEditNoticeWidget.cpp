#include "SharedUI/ContextEditing/ContextEditNoticeWidget.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"
#include "SharedUI/Language/QtLanguage.hpp"

namespace quorvel {

ContextEditNoticeWidget::ContextEditNoticeWidget(std::shared_ptr<ContextEditFeedback> feedback,
    std::function<AppLanguage::Resolved()> language, QWidget* parent)
    : QWidget(parent)
    , feedback_(std::move(feedback))
    , language_(std::move(language))
    , symbol_(new QLabel(this))
    , message_(new QLabel(this))
{
    symbol_->setFixedSize(symbolSide, symbolSide);
    SymbolIcons::show(*symbol_, "exclamationmark.triangle", symbolSide, ColorToken::overBudget);
    message_->setTextFormat(Qt::PlainText);
    message_->setFont(QtFonts::font(TextStyle::body));
    QtTheme::setColor(*message_, QPalette::WindowText, ColorToken::overBudgetInk);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(8);
    row->addWidget(symbol_);
    row->addWidget(message_, 1);
    listener_ = feedback_->onChange().add([this] { refresh(); });
    QtLanguage::follow(*this, [this] { refresh(); });
}

ContextEditNoticeWidget::~ContextEditNoticeWidget()
{
    feedback_->onChange().remove(listener_);
}

void ContextEditNoticeWidget::refresh()
{
    const auto& failure = feedback_->latest();
    if (failure)
        message_->setText(QString::fromStdString(ContextEditFeedback::noticeText(*failure, language_())));
    setVisible(failure.has_value());
}

void ContextEditNoticeWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QtTheme::color(ColorToken::overBudgetSoft));
    painter.fillRect(QRect(0, height() - 1, width(), 1), QtTheme::color(ColorToken::separator));
}

} // namespace quorvel

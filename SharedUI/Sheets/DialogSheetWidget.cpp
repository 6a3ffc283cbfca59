#include "SharedUI/Sheets/DialogSheetWidget.hpp"

#include <utility>

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

#include "SharedUI/Sheets/DialogButtonWidget.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Sheets/SheetWindow.hpp"
#include "SharedUI/Widgets/FocusEffects.hpp"

namespace quorvel {

namespace {

QLabel* plainLabel(const std::string& text, TextStyle style, QWidget* parent)
{
    auto* label = new QLabel(parent); // owned by the parent
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(QtFonts::font(style));
    label->setText(QString::fromStdString(text));
    return label;
}

QRect qtRect(const Rect& rect)
{
    return QRectF(rect.x, rect.y, rect.width, rect.height).toAlignedRect();
}

} // namespace

DialogSheetWidget::DialogSheetWidget(DialogSheet sheet, std::unique_ptr<QWidget> content, QWidget* parent)
    : QDialog(parent)
    , sheet_(std::move(sheet))
    , title_(plainLabel(sheet_.title(), TextStyle::headlineSemibold, this))
{
    SheetWindow::attach(*this);
    FocusEffects::switchOff(*this); // no focus frame around the sheet's fields and pickers
    if (sheet_.message())
        message_ = plainLabel(*sheet_.message(), TextStyle::body, this);
    if (content) {
        content_ = content.release();
        content_->setParent(this);
    }
    makeButtons();
    relayout();
}

void DialogSheetWidget::makeButtons()
{
    for (auto* button : std::exchange(buttons_, {})) {
        button->hide();
        button->deleteLater(); // it may be the one whose click changed the sheet
    }
    for (std::size_t index = 0; index < sheet_.buttons().size(); ++index) {
        auto* button = new DialogButtonWidget(sheet_.buttons()[index], this);
        connect(button, &QAbstractButton::clicked, this, [this, index] { sheet_.press(index); });
        button->show();
        buttons_.push_back(button);
    }
}

void DialogSheetWidget::setSheet(DialogSheet sheet)
{
    sheet_ = std::move(sheet);
    title_->setText(QString::fromStdString(sheet_.title()));
    if (buttons_.size() == sheet_.buttons().size()) {
        for (std::size_t index = 0; index < buttons_.size(); ++index)
            buttons_[index]->setButton(sheet_.buttons()[index]);
    } else {
        makeButtons();
    }
    relayout();
}

void DialogSheetWidget::relayout()
{
    const int textWidth = static_cast<int>(sheet_.textWidth());
    DialogSheet::Measures measures;
    measures.titleHeight = title_->heightForWidth(textWidth);
    if (message_)
        measures.messageHeight = message_->heightForWidth(textWidth);
    if (content_) {
        const int forWidth = content_->hasHeightForWidth() ? content_->heightForWidth(textWidth) : -1;
        measures.contentHeight = forWidth >= 0 ? forWidth : content_->sizeHint().height();
    }
    for (const DialogButtonWidget* button : buttons_) {
        const QSize hint = button->sizeHint();
        measures.buttonIdealSizes.push_back({ static_cast<double>(hint.width()), static_cast<double>(hint.height()) });
    }
    layout_ = sheet_.layout(measures);

    title_->setGeometry(qtRect(layout_.title));
    if (message_ && layout_.message)
        message_->setGeometry(qtRect(*layout_.message));
    if (content_)
        content_->setGeometry(qtRect(layout_.content));
    for (std::size_t index = 0; index < buttons_.size(); ++index)
        buttons_[index]->setGeometry(qtRect(layout_.buttons[index]));
    setFixedSize(qtRect({ 0, 0, layout_.size.width, layout_.size.height }).size());
}

bool DialogSheetWidget::event(QEvent* event)
{
    // The content's size hint changed (a child it shows only once the event loop runs, a
    // wrapped line that grew): lay the sheet out for the new height.
    if (event->type() == QEvent::LayoutRequest && content_)
        relayout();
    return QDialog::event(event);
}

void DialogSheetWidget::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        sheet_.handle(DialogSheet::Key::returnKey);
        event->accept();
        return;
    case Qt::Key_Escape:
        sheet_.handle(DialogSheet::Key::escape);
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void DialogSheetWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QtTheme::color(ColorToken::sheetBackground));
    SheetWindow::paintEdge(*this, painter);
}

} // namespace quorvel

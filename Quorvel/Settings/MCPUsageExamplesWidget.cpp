#include "Quorvel/Settings/MCPUsageExamplesWidget.hpp"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "Quorvel/Settings/CopyMark.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"
#include "SharedUI/Language/QtLanguage.hpp"

namespace quorvel {

namespace {

QIcon copyIcon(bool copied)
{
    return SymbolIcons::icon(copied ? "checkmark" : "doc.on.doc", ColorToken::secondaryLabel);
}

} // namespace

MCPExampleCard::MCPExampleCard(const MCPUsageExamples::Example& example, QWidget* parent)
    : QWidget(parent)
    , example_(example)
{
    auto* column = new QVBoxLayout(this); // owned by this card
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(6);

    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    auto* symbol = new QLabel(this);
    symbol->setFixedHeight(26);
    const double scale = devicePixelRatioF();
    QImage image = SymbolIcons::image(
        example_.symbol, static_cast<int>(22 * scale), QtTheme::color(SystemColors::color(example_.tint)));
    image.setDevicePixelRatio(scale);
    symbol->setPixmap(QPixmap::fromImage(image));
    top->addWidget(symbol, 0, Qt::AlignTop);
    top->addStretch(1);
    copy_ = new QToolButton(this);
    copy_->setAutoRaise(true);
    copy_->setFixedSize(16, 18);
    copy_->setIconSize(QSize(13, 13));
    top->addWidget(copy_, 0, Qt::AlignTop);
    column->addLayout(top);

    title_ = new QLabel(this);
    title_->setTextFormat(Qt::PlainText);
    title_->setWordWrap(true);
    title_->setFont(QtFonts::font(TextStyle::bodySemibold));
    column->addWidget(title_);

    text_ = new QLabel(this);
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    text_->setForegroundRole(QPalette::PlaceholderText);
    if (example_.isInstruction) {
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        mono.setPixelSize(QtFonts::font(TextStyle::subheadline).pixelSize());
        text_->setFont(mono);
        text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    } else {
        text_->setFont(QtFonts::font(TextStyle::subheadline));
    }
    column->addWidget(text_);
    column->addStretch(1);
    setExample(example_);
    showCopied(false);
}

void MCPExampleCard::setExample(const MCPUsageExamples::Example& example)
{
    example_ = example;
    copy_->setToolTip(QString::fromStdString(example_.copyTitle));
    copy_->setAccessibleName(QString::fromStdString(example_.copyTitle));
    title_->setText(QString::fromStdString(example_.title));
    text_->setText(QString::fromStdString(MCPUsageExamples::shownText(example_)));
}

void MCPExampleCard::showCopied(bool copied)
{
    copy_->setIcon(copyIcon(copied));
}

void MCPExampleCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QtTheme::color(ColorToken::neutralFill, 0.6));
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
}

MCPUsageExamplesWidget::MCPUsageExamplesWidget(std::function<AppLanguage::Resolved()> language, QWidget* parent)
    : QWidget(parent)
    , mark_(new CopyMark([this] { showCopied(); }, this))
{
    auto* column = new QVBoxLayout(this); // owned by this widget
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* header = new QLabel(this);
    header->setTextFormat(Qt::PlainText);
    header->setFont(QtFonts::font(TextStyle::bodySemibold));
    column->addWidget(header);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 4, 0, 4);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    int row = 0;
    int cell = 0;
    for (const auto& example : MCPUsageExamples::examples(language())) {
        auto* card = new MCPExampleCard(example, this);
        const int span = example.isInstruction ? 2 : 1;
        grid->addWidget(card, row, cell, 1, span);
        QObject::connect(&card->copyButton(), &QToolButton::clicked, this,
            [this, card] { mark_->copy(QString::fromStdString(card->example().text)); });
        cards_.push_back(card);
        cell += span;
        if (cell == MCPUsageExamples::columns) {
            cell = 0;
            ++row;
        }
    }
    for (int index = 0; index < MCPUsageExamples::columns; ++index)
        grid->setColumnStretch(index, 1);
    column->addLayout(grid);
    QtLanguage::follow(*this, [this, header, language = std::move(language)] {
        header->setText(QString::fromStdString(MCPUsageExamples::sectionTitle(language())));
        const auto examples = MCPUsageExamples::examples(language());
        for (std::size_t index = 0; index < examples.size() && index < cards_.size(); ++index)
            cards_[index]->setExample(examples[index]);
        showCopied();
    });
}

void MCPUsageExamplesWidget::showCopied()
{
    for (auto* card : cards_)
        card->showCopied(mark_->copied() == QString::fromStdString(card->example().text));
}

} // namespace quorvel

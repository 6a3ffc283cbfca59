#include "Quorvel/ContextEditing/MergeConfirmWidget.hpp"

#include <cmath>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "ContextCore/Text/LocalizedString.hpp"
#include "Quorvel/ContextEditing/MergeTitleLine.hpp"
#include "Quorvel/ContextEditing/ListBox.hpp"
#include "SharedUI/Widgets/OneLineLabel.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Sheets/SheetFields.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"

namespace quorvel {

namespace {

// One context's card: the title line, then its summary and start time, inset 12.
QWidget* card(const MergeConfirmView::Card& shown, QWidget* parent)
{
    auto* card = new QWidget(parent); // owned by the parent
    auto* lines = new QVBoxLayout(card); // owned by the card
    lines->setContentsMargins(12, 12, 12, 12);
    lines->setSpacing(4);
    lines->addLayout(MergeTitleLine::make(shown.name, shown.project, card));
    auto* detail = new QHBoxLayout; // owned by the lines once added
    detail->setSpacing(8);
    detail->addWidget(new OneLineLabel(shown.summary, TextStyle::subheadline, ColorToken::secondaryLabel, card), 1);
    detail->addWidget(new OneLineLabel(shown.started, TextStyle::subheadline, ColorToken::secondaryLabel, card));
    lines->addLayout(detail);
    return card;
}

// The band between the cards: a separator line with the "merges into" capsule on it.
class Band : public QWidget {
public:
    Band(std::string text, QWidget* parent)
        : QWidget(parent)
        , text_(QString::fromStdString(text))
    {
        setFixedHeight(capsuleSize().height());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(QRectF(0, height() / 2.0 - 0.5, width(), 1), QtTheme::color(ColorToken::separator));
        const QSize size = capsuleSize();
        const QRectF capsule((width() - size.width()) / 2.0, 0, size.width(), size.height());
        QPainterPath shape;
        shape.addRoundedRect(capsule.adjusted(0.5, 0.5, -0.5, -0.5), size.height() / 2.0, size.height() / 2.0);
        painter.fillPath(shape, QtTheme::color(ColorToken::windowBackground));
        painter.setPen(QPen(QtTheme::color(ColorToken::label, 0.15), 1));
        painter.drawPath(shape);

        const QColor ink = QtTheme::color(ColorToken::label);
        const qreal scale = devicePixelRatioF();
        QImage arrow = SymbolIcons::image("arrow.down", static_cast<int>(std::lround(symbolSide * scale)), ink);
        arrow.setDevicePixelRatio(scale);
        const double x = capsule.x() + padding;
        painter.drawImage(QPointF(x, capsule.center().y() - symbolSide / 2), arrow);
        painter.setFont(QtFonts::font(TextStyle::subheadline));
        painter.setPen(ink);
        painter.drawText(QRectF(x + symbolSide + 4, capsule.y(), capsule.width(), capsule.height()),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text_);
    }

private:
    static constexpr double symbolSide = 10;
    static constexpr double padding = 10;

    QSize capsuleSize() const
    {
        const QFontMetricsF metrics(QtFonts::font(TextStyle::subheadline));
        return QSizeF(2 * padding + symbolSide + 4 + metrics.horizontalAdvance(text_), metrics.height() + 8).toSize();
    }

    QString text_;
};

} // namespace

MergeConfirmWidget::MergeConfirmWidget(std::shared_ptr<MergeConfirmView> confirm, QWidget* parent)
    : QWidget(parent)
    , confirm_(std::move(confirm))
    , box_(new ListBox(this)) // owned by this widget
    , error_(SheetFields::errorLine(this))
{
    auto* layout = new QVBoxLayout(this); // owned by this widget
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(box_);
    layout->addWidget(error_);
    auto* stack = new QVBoxLayout(box_); // owned by the box
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    listener_ = confirm_->onChange().add([this] { refresh(); });
    refresh();
}

MergeConfirmWidget::~MergeConfirmWidget()
{
    confirm_->onChange().remove(listener_);
}

void MergeConfirmWidget::refresh()
{
    SheetFields::showError(*error_, confirm_->error());
    const auto source = confirm_->card(confirm_->source());
    const auto target = confirm_->card(confirm_->target());
    auto* stack = static_cast<QVBoxLayout*>(box_->layout());
    if (stack->count() > 0 && source == shownSource_ && target == shownTarget_)
        return;
    shownSource_ = source;
    shownTarget_ = target;
    while (auto* item = stack->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    stack->addWidget(card(source, box_));
    stack->addWidget(new Band(localizedString("contextMergeTarget", confirm_->language()), box_));
    stack->addWidget(card(target, box_));
}

} // namespace quorvel

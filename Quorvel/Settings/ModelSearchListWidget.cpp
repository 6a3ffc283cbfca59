#include "Quorvel/Settings/ModelSearchListWidget.hpp"

#include <cmath>

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "Quorvel/Settings/ModelSearchList.hpp"
#include "SharedUI/Sheets/SheetFields.hpp"
#include "SharedUI/Widgets/ActivityIndicatorWidget.hpp"
#include "SharedUI/Widgets/FieldBox.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"
#include "SharedUI/Widgets/KeyLedHover.hpp"
#include "SharedUI/Widgets/NonTextControls.hpp"

namespace quorvel {

namespace {

using Line = ModelSearchList::Line;
using Style = ModelSearchList::Style;

constexpr int checkSide = 10;
constexpr int searchSymbolSide = 14;

void setInk(QWidget& widget, ColorToken token)
{
    QtTheme::setColor(widget, QPalette::WindowText, token);
}

} // namespace

ModelSearchListCanvas::ModelSearchListCanvas(ModelSearchList& list, QWidget* parent)
    : QAbstractScrollArea(parent)
    , list_(list)
{
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus); // the search field above keeps the keyboard and takes the list's keys
    NonTextControls::mark(*this);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    refresh();
}

void ModelSearchListCanvas::refresh()
{
    const int range = std::max(0, static_cast<int>(std::ceil(list_.contentHeight())) - viewport()->height());
    verticalScrollBar()->setRange(0, range);
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(static_cast<int>(ModelSearchList::rowHeight));
    viewport()->update();
}

void ModelSearchListCanvas::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    refresh();
}

void ModelSearchListCanvas::revealHighlight()
{
    const auto index = list_.highlightedLine();
    if (!index)
        return;
    const auto& line = list_.lines()[*index];
    const int top = static_cast<int>(std::floor(line.top));
    const int bottom = static_cast<int>(std::ceil(line.top + line.height));
    auto& bar = *verticalScrollBar();
    if (top < bar.value())
        bar.setValue(top);
    else if (bottom > bar.value() + viewport()->height())
        bar.setValue(bottom - viewport()->height());
}

double ModelSearchListCanvas::contentY(const QPoint& point) const
{
    return point.y() + verticalScrollBar()->value();
}

QRectF ModelSearchListCanvas::retryBox(std::size_t index) const
{
    const auto& line = list_.lines()[index];
    const QFontMetricsF metrics(QtFonts::font(TextStyle::subheadline));
    const double width = metrics.horizontalAdvance(QString::fromStdString(list_.text("modelPickerRetry")));
    const double padding = ModelSearchList::listPadding(list_.style());
    const double right = viewport()->width() - padding - ModelSearchList::rowPadding;
    return { right - width, line.top + 8, width, line.height - 11 };
}

void ModelSearchListCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    const double offset = verticalScrollBar()->value();
    painter.translate(0, -offset);
    const double padding = ModelSearchList::listPadding(list_.style());
    const double width = viewport()->width() - 2 * padding;
    const auto& lines = list_.lines();
    const auto& groups = list_.groups();
    const QFont rowFont = QtFonts::font(TextStyle::body);
    const QFont headerFont = QtFonts::font(TextStyle::subheadlineSemibold);
    const QFont noteFont = QtFonts::font(TextStyle::subheadline);
    // Only the lines in view: the list may hold thousands.
    auto first = list_.lineAt(offset);
    std::size_t index = first.value_or(0);
    for (; index < lines.size(); ++index) {
        const auto& line = lines[index];
        if (line.top > offset + viewport()->height())
            break;
        if (line.top + line.height < offset)
            continue;
        const QRectF box(padding, line.top, width, line.height);
        const QRectF inner = box.adjusted(ModelSearchList::rowPadding, 0, -ModelSearchList::rowPadding, 0);
        switch (line.kind) {
        case Line::Kind::noMatch:
            painter.setFont(noteFont);
            painter.setPen(QtTheme::color(ColorToken::secondaryLabel));
            painter.drawText(box.adjusted(0, 16, 0, 0), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                QString::fromStdString(line.title));
            break;
        case Line::Kind::header: {
            const auto& group = groups[line.group];
            const QRectF text = inner.adjusted(0, 8, 0, -3);
            double right = text.right();
            if (group.isLoading) {
                const double side = ActivityIndicatorWidget::side(ActivityIndicatorWidget::Size::mini);
                ActivityIndicatorWidget::paint(
                    painter, QRectF(right - side, text.center().y() - side / 2, side, side));
                right -= side + 6;
            } else if (group.isFailed) {
                const QRectF retry = retryBox(index);
                painter.setFont(noteFont);
                painter.setPen(QtTheme::color(ColorToken::accent));
                painter.drawText(retry, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                    QString::fromStdString(list_.text("modelPickerRetry")));
                const QString failed = QString::fromStdString(list_.text("modelPickerLoadFailed"));
                const double failedWidth = QFontMetricsF(noteFont).horizontalAdvance(failed);
                const QRectF note(retry.left() - 6 - failedWidth, text.top(), failedWidth, text.height());
                painter.setPen(QtTheme::color(ColorToken::secondaryLabel));
                painter.drawText(note, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, failed);
                right = note.left() - 6;
            }
            painter.setFont(headerFont);
            painter.setPen(QtTheme::color(ColorToken::secondaryLabel));
            const QRectF title(text.left(), text.top(), std::max(0.0, right - text.left()), text.height());
            painter.drawText(title, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                QFontMetricsF(headerFont).elidedText(QString::fromStdString(line.title), Qt::ElideRight, title.width()));
            break;
        }
        case Line::Kind::row: {
            const bool highlighted = line.pick == list_.highlighted();
            const QColor ink = QtTheme::color(highlighted ? ColorToken::onAccent : ColorToken::label);
            if (highlighted) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(QtTheme::color(ColorToken::accent));
                painter.drawRoundedRect(box, 5, 5);
            }
            double right = inner.right();
            if (line.pick == list_.selected()) {
                const QImage check = SymbolIcons::image("checkmark", checkSide * 2, ink);
                const QRectF mark(right - checkSide, box.center().y() - checkSide / 2.0, checkSide, checkSide);
                painter.drawImage(mark, check);
                right = mark.left() - 6;
            }
            painter.setFont(rowFont);
            painter.setPen(ink);
            const QRectF title(inner.left(), box.top(), std::max(0.0, right - inner.left()), box.height());
            painter.drawText(title, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                QFontMetricsF(rowFont).elidedText(QString::fromStdString(line.title), Qt::ElideMiddle, title.width()));
            break;
        }
        }
    }
}

void ModelSearchListCanvas::mouseMoveEvent(QMouseEvent* event)
{
    if (!KeyLedHover::pointerLeads(*viewport(), event->globalPosition().toPoint()))
        return;
    if (const auto index = list_.lineAt(contentY(event->pos())); index && list_.lines()[*index].pick)
        list_.hover(*list_.lines()[*index].pick);
}

void ModelSearchListCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const double y = contentY(event->pos());
    const auto index = list_.lineAt(y);
    if (!index)
        return;
    const auto& line = list_.lines()[*index];
    if (line.pick) {
        const ModelPick pick = *line.pick; // the pick may end this list
        list_.click(pick);
        return;
    }
    if (line.kind == Line::Kind::header) {
        const auto& group = list_.groups()[line.group];
        if (!group.isLoading && group.isFailed && retryBox(*index).contains(QPointF(event->position().x(), y)))
            list_.retry(group.connection.id);
    }
}

ModelSearchListWidget::ModelSearchListWidget(ModelSearchList& list, QWidget* parent)
    : QWidget(parent)
    , list_(list)
{
    const Style style = list_.style();
    setFixedWidth(static_cast<int>(ModelSearchList::width(style)));
    auto* column = new QVBoxLayout(this); // owned by this widget
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(style == Style::popover ? 0 : 8);

    auto* searchRow = new QWidget(this);
    searchRow->setFixedHeight(static_cast<int>(ModelSearchList::searchRowHeight(style)));
    auto* row = new QHBoxLayout(searchRow);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(6);
    auto* symbol = new QLabel(searchRow);
    SymbolIcons::show(*symbol, "magnifyingglass", searchSymbolSide, ColorToken::secondaryLabel);
    row->addWidget(symbol);
    search_ = new QLineEdit(searchRow);
    search_->setFrame(false);
    SheetFields::setTitle(*search_, list_.text("modelPickerSearch"));
    search_->setFont(QtFonts::font(TextStyle::body));
    QPalette fieldPalette = search_->palette();
    fieldPalette.setColor(QPalette::Base, Qt::transparent);
    search_->setPalette(fieldPalette);
    search_->installEventFilter(this);
    row->addWidget(search_, 1);
    FieldBox::passClicks(*searchRow, *search_);
    column->addWidget(searchRow);

    if (style == Style::popover) {
        auto* divider = new QFrame(this);
        divider->setFrameShape(QFrame::HLine);
        divider->setFixedHeight(1);
        QtTheme::setColor(*divider, QPalette::WindowText, ColorToken::separator);
        column->addWidget(divider);
    }

    auto* area = new QWidget(this);
    area->setFixedHeight(static_cast<int>(ModelSearchList::listHeight(style)));
    content_ = new QStackedLayout(area);
    canvas_ = new ModelSearchListCanvas(list_, area);
    content_->addWidget(canvas_);

    auto* loading = new QWidget(area);
    auto* loadingColumn = new QVBoxLayout(loading);
    loadingColumn->addWidget(new ActivityIndicatorWidget(ActivityIndicatorWidget::Size::small, loading), 0, Qt::AlignCenter);
    content_->addWidget(loading);

    auto* failed = new QWidget(area);
    auto* failedColumn = new QVBoxLayout(failed);
    failedColumn->setSpacing(6);
    failedColumn->addStretch();
    failure_ = new QLabel(QString::fromStdString(list_.text("modelPickerLoadFailed")), failed);
    failure_->setTextFormat(Qt::PlainText);
    setInk(*failure_, ColorToken::secondaryLabel);
    failedColumn->addWidget(failure_, 0, Qt::AlignHCenter);
    retry_ = new DialogButtonWidget({ list_.text("modelPickerRetry"), DialogButton::Role::cancel, false, false, {} }, failed);
    QObject::connect(retry_, &QAbstractButton::clicked, this, [this] {
        if (!list_.connectionIDs().empty())
            list_.retry(list_.connectionIDs().front());
    });
    failedColumn->addWidget(retry_, 0, Qt::AlignHCenter);
    failedColumn->addStretch();
    content_->addWidget(failed);
    column->addWidget(area);

    QObject::connect(search_, &QLineEdit::textEdited, this, [this](const QString& text) {
        list_.setQuery(text.toStdString());
    });
    listener_ = list_.onChange().add([this] { refresh(); });
    refresh();
}

ModelSearchListWidget::~ModelSearchListWidget()
{
    list_.onChange().remove(listener_);
}

int ModelSearchListWidget::shownContent() const
{
    return content_->currentIndex();
}

void ModelSearchListWidget::refresh()
{
    switch (list_.content()) {
    case ModelSearchList::Content::list:
        content_->setCurrentIndex(0);
        break;
    case ModelSearchList::Content::loading:
        content_->setCurrentIndex(1);
        break;
    case ModelSearchList::Content::failed:
        content_->setCurrentIndex(2);
        break;
    }
    if (list_.isSearchFocused() && !search_->hasFocus())
        search_->setFocus();
    canvas_->refresh();
    const auto highlight = list_.highlightedLine();
    if (highlight != shownHighlight_) {
        shownHighlight_ = highlight;
        canvas_->revealHighlight();
    }
}

bool ModelSearchListWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != search_ || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    KeyLedHover::keysLead(*canvas_);
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Down:
        list_.moveHighlight(1);
        return true;
    case Qt::Key_Up:
        list_.moveHighlight(-1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return list_.pressReturn();
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void ModelSearchListWidget::paintEvent(QPaintEvent*)
{
    if (list_.style() != Style::inlined)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QtTheme::color(ColorToken::neutralFill, 0.6));
    painter.drawRoundedRect(QRectF(0, 0, width(), ModelSearchList::searchRowHeight(Style::inlined)), 6, 6);
}

} // namespace quorvel

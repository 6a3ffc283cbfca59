#include "QuorvelHelper/Nudge/NudgeRowsWidget.hpp"

#include <algorithm>

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QToolTip>

#include "SharedUI/ContextEditing/ContextReturnButton.hpp"
#include "SharedUI/ContextEditing/ContextReturnButtonWidget.hpp"
#include "SharedUI/ContextEditing/CurrentClick.hpp"
#include "SharedUI/Contexts/ContextMarks.hpp"
#include "SharedUI/Contexts/ContextNameLine.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Charts/ChartPainter.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Widgets/AccessibleStandIn.hpp"

namespace quorvel {

namespace {

constexpr double lineHeight = 17;
constexpr double lineGap = 2;

using ChartPainter::qtRect;

// Up to `lines` lines of the text in the width; the last one elided.
QStringList wrapped(const QString& text, const QFont& font, double width, int lines)
{
    QStringList result;
    QTextLayout layout(text, font);
    layout.beginLayout();
    for (int index = 0; index < lines; ++index) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        result << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    if (!result.isEmpty()) {
        const int shown = static_cast<int>(result.join(' ').size());
        if (shown < text.trimmed().size())
            result.back() = QFontMetricsF(font).elidedText(text.mid(text.indexOf(result.back())), Qt::ElideRight, width);
    }
    return result;
}

// Buttons that no row shows any more go at once from the screen and soon after from memory.
void retire(std::map<std::int64_t, ContextReturnButtonWidget*>& buttons)
{
    for (auto& [id, button] : buttons) {
        button->hide();
        button->deleteLater();
    }
    buttons.clear();
}

} // namespace

NudgeRowsWidget::NudgeRowsWidget(NudgeWindowModel& model, std::function<void(std::int64_t)> onReturn,
    std::function<void(std::int64_t)> onShowDetail, std::function<AppLanguage::Resolved()> language, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , onReturn_(std::move(onReturn))
    , onShowDetail_(std::move(onShowDetail))
    , language_(std::move(language))
{
    setMouseTracking(true);
}

void NudgeRowsWidget::setRows(const std::vector<NudgeCard::Row>& rows, double minimumHeight)
{
    const double rowsHeight = rows.empty() ? 0 : rows.back().frame.maxY();
    const int width = rows.empty() ? this->width() : static_cast<int>(rows.front().frame.width);
    setFixedHeight(static_cast<int>(std::ceil(std::max(rowsHeight, minimumHeight))));
    if (width > 0)
        setFixedWidth(width);

    // A fresh button, with fresh hover, for each row after every hide.
    if (buttonsHideCount_ != model_.hideCount()) {
        retire(buttons_);
        buttonsHideCount_ = model_.hideCount();
    }
    std::map<std::int64_t, ContextReturnButtonWidget*> kept;
    for (const auto& row : rows) {
        if (!row.returnBundleID)
            continue;
        auto found = buttons_.find(row.id);
        ContextReturnButtonWidget* button = nullptr;
        if (found != buttons_.end() && found->second->bundleID() == *row.returnBundleID) {
            button = found->second;
            buttons_.erase(found);
        } else {
            button = new ContextReturnButtonWidget(*row.returnBundleID, [this, id = row.id] { onReturn_(id); }, language_,
                this);
            button->show();
        }
        const Size size = ContextReturnButton::size();
        button->move(static_cast<int>(row.frame.maxX() - NudgeCard::scrollerWidth - size.width),
            static_cast<int>(row.frame.y + (row.frame.height - size.height) / 2));
        kept[row.id] = button;
    }
    retire(buttons_);
    buttons_ = std::move(kept);
    rows_ = rows;
    const AppLanguage::Resolved language = language_();
    for (const auto& row : rows_) {
        for (const auto& [mark, frame] : textOf(row).name.marks)
            markStandIns_.place(ContextNameLine::accessibleName(mark, language), qtRect(frame).toAlignedRect());
    }
    markStandIns_.hideRest();
    placeRowStandIns();
    update();
}

void NudgeRowsWidget::placeRowStandIns()
{
    while (rowStandIns_.size() < rows_.size()) {
        const std::size_t index = rowStandIns_.size();
        rowStandIns_.push_back(new AccessibleStandIn(
            [this, index] {
                if (index < rows_.size())
                    NudgeCard::clickRow(model_, rows_[index].id, onShowDetail_);
            },
            this));
    }
    for (std::size_t index = 0; index < rowStandIns_.size(); ++index) {
        AccessibleStandIn& standIn = *rowStandIns_[index];
        if (index >= rows_.size()) {
            standIn.hide();
            continue;
        }
        const NudgeCard::Row& row = rows_[index];
        // The row up to its return button, which stands for itself.
        Rect frame = row.frame;
        frame.width = std::max(0.0, frame.width - NudgeCard::scrollerWidth - ContextReturnButton::size().width);
        standIn.setGeometry(qtRect(frame).toAlignedRect());
        standIn.setName(row.name);
        standIn.setDescription(row.subtitle ? *row.subtitle + ", " + row.time : row.time);
        standIn.setSelected(row.isSelected);
        standIn.lower(); // under the marks' labels and the return button
        standIn.show();
    }
    followClipping();
}

void NudgeRowsWidget::followClipping()
{
    for (AccessibleStandIn* standIn : rowStandIns_)
        standIn->followClipping();
    markStandIns_.followClipping();
    for (auto& [id, button] : buttons_)
        button->followClipping();
}

bool NudgeRowsWidget::event(QEvent* event)
{
    // The card's list scrolls by moving the rows: those scrolled out are off screen for readers.
    if (event->type() == QEvent::Move)
        followClipping();
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QPointF at = help->pos();
    for (const auto& row : rows_) {
        if (!qtRect(row.frame).contains(at))
            continue;
        if (const auto mark = textOf(row).name.markAt({ at.x(), at.y() })) {
            ContextMarks::showHelp(*mark, language_(), help->globalPos(), this);
            return true;
        }
    }
    QToolTip::hideText();
    event->ignore();
    return true;
}

NudgeRowsWidget::RowText NudgeRowsWidget::textOf(const NudgeCard::Row& row)
{
    const QRectF frame = qtRect(row.frame);
    const double left = frame.x() + NudgeCard::rowLeadingPadding;
    const double right = frame.right() - NudgeCard::scrollerWidth - ContextReturnButton::size().width - 8;
    RowText text;
    text.timeWidth = QFontMetricsF(QtFonts::font(TextStyle::subheadline)).horizontalAdvance(QString::fromStdString(row.time));
    const double width = std::max(0.0, right - 8 - text.timeWidth - left);
    if (row.subtitle)
        text.subtitle = wrapped(QString::fromStdString(*row.subtitle), QtFonts::font(TextStyle::body), width, 2);
    const double contentHeight = lineHeight + (text.subtitle.isEmpty() ? 0 : lineGap + text.subtitle.size() * lineHeight);
    text.line = { left, frame.y() + (frame.height() - contentHeight) / 2, width, lineHeight };
    text.name = ContextMarks::line(text.line, { .detected = row.showsDetectedMark, .pinned = row.showsPinnedMark },
        NudgeCard::markStyle, QString::fromStdString(row.name), QtFonts::font(TextStyle::bodySemibold));
    return text;
}

void NudgeRowsWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = QtTheme::color(ColorToken::label);
    const QColor secondary = QtTheme::color(ColorToken::secondaryLabel);
    const QFont nameFont = QtFonts::font(TextStyle::bodySemibold);
    const QFont bodyFont = QtFonts::font(TextStyle::body);
    const QFont timeFont = QtFonts::font(TextStyle::subheadline);
    for (const auto& row : rows_) {
        const QRectF frame = qtRect(row.frame);
        if (row.fillOpacity > 0) {
            QPainterPath background;
            background.addRoundedRect(frame, NudgeCard::rowCornerRadius, NudgeCard::rowCornerRadius);
            painter.fillPath(background, QtTheme::color(row.fill, row.fillOpacity));
        }
        const RowText text = textOf(row);
        const Rect& name = text.name.name;
        ContextMarks::paint(painter, text.name, 1, secondary);
        painter.setFont(nameFont);
        painter.setPen(ink);
        painter.drawText(QRectF(name.x, name.y, text.name.nameRoom, name.height), Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetricsF(nameFont).elidedText(QString::fromStdString(row.name), Qt::ElideRight, text.name.nameRoom));

        painter.setFont(bodyFont);
        QColor subtitleInk = ink;
        subtitleInk.setAlphaF(subtitleInk.alphaF() * 0.9);
        painter.setPen(subtitleInk);
        QRectF subtitleLine = qtRect(text.line).translated(0, lineHeight + lineGap);
        for (const QString& line : text.subtitle) {
            painter.drawText(subtitleLine, Qt::AlignLeft | Qt::AlignVCenter, line);
            subtitleLine.translate(0, lineHeight);
        }
        painter.setFont(timeFont);
        painter.setPen(secondary);
        painter.drawText(QRectF(text.line.maxX() + 8, frame.y(), text.timeWidth + 1, frame.height()),
            Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(row.time));
    }
}

std::optional<std::int64_t> NudgeRowsWidget::rowAt(QPointF point) const
{
    for (const auto& row : rows_)
        if (qtRect(row.frame).contains(point))
            return row.id;
    return std::nullopt;
}

void NudgeRowsWidget::mousePressEvent(QMouseEvent* event)
{
    takePress(*event, 1);
}

void NudgeRowsWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    takePress(*event, 2);
}

void NudgeRowsWidget::takePress(QMouseEvent& event, int count)
{
    // Below the rows the press is the card's: it clears the selection and moves the window.
    if (!rowAt(event.position())) {
        pressCount_ = 0;
        event.ignore();
        return;
    }
    pressCount_ = event.button() == Qt::LeftButton ? count : 0;
    event.accept();
}

void NudgeRowsWidget::mouseReleaseEvent(QMouseEvent* event)
{
    const int count = pressCount_;
    pressCount_ = 0;
    if (count == 0 || event->button() != Qt::LeftButton || model_.isClosing())
        return;
    const auto id = rowAt(event->position());
    if (!id)
        return; // released away from the rows
    const CurrentClick click({ CurrentClick::Click::Button::left, CurrentClick::Click::Phase::up, count,
        event->modifiers().testFlag(Qt::ControlModifier) });
    NudgeCard::clickRow(model_, *id, onShowDetail_);
}

void NudgeRowsWidget::mouseMoveEvent(QMouseEvent* event)
{
    const auto id = rowAt(event->position());
    if (id)
        model_.setHoveredID(id);
    else if (model_.hoveredID())
        model_.setHoveredID(std::nullopt);
}

void NudgeRowsWidget::leaveEvent(QEvent*)
{
    model_.setHoveredID(std::nullopt);
}

} // namespace quorvel

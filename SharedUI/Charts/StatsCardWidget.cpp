#include "SharedUI/Charts/StatsCardWidget.hpp"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPainterPath>

#include "SharedUI/Charts/ChartPainter.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"

namespace quorvel {

namespace {

std::optional<Size> idealSize(const QWidget* widget)
{
    if (!widget)
        return std::nullopt;
    const QSize hint = widget->sizeHint();
    return Size { static_cast<double>(hint.width()), static_cast<double>(hint.height()) };
}

QRect pixelRect(const Rect& rect)
{
    return ChartPainter::qtRect(rect).toAlignedRect();
}

} // namespace

StatsCardWidget::StatsCardWidget(
    std::string title, QWidget* content, QWidget* controls, QWidget* accessory, bool wrapsAccessory, QWidget* parent)
    : QWidget(parent)
    , title_(std::move(title))
    , content_(content)
    , controls_(controls)
    , accessory_(accessory)
    , wrapsAccessory_(wrapsAccessory)
{
    for (QWidget* child : { content_, controls_, accessory_ }) {
        if (child)
            child->setParent(this);
    }
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(QString::fromStdString(title_));
}

void StatsCardWidget::setAccessory(QWidget* accessory)
{
    delete accessory_;
    accessory_ = accessory;
    if (accessory_) {
        accessory_->setParent(this);
        accessory_->show();
    }
    updateGeometry();
    resizeEvent(nullptr);
    update();
}

void StatsCardWidget::setTitle(std::string title)
{
    if (title == title_)
        return;
    title_ = std::move(title);
    setAccessibleName(QString::fromStdString(title_));
    updateGeometry();
    resizeEvent(nullptr);
    update();
}

StatsCard StatsCardWidget::card() const
{
    return { title_, idealSize(controls_), idealSize(accessory_), wrapsAccessory_ };
}

StatsCard::Layout StatsCardWidget::cardLayout(double width) const
{
    const auto contentHeight = [this](double inner) {
        const int rounded = static_cast<int>(std::floor(inner));
        const int height = content_->hasHeightForWidth() ? content_->heightForWidth(rounded) : content_->sizeHint().height();
        return static_cast<double>(std::max(height, 0));
    };
    return card().layout(width, contentHeight, QtFonts::measure());
}

QSize StatsCardWidget::sizeHint() const
{
    const double width = card().idealWidth(content_->sizeHint().width(), QtFonts::measure());
    return { static_cast<int>(std::ceil(width)), heightForWidth(static_cast<int>(std::ceil(width))) };
}

int StatsCardWidget::heightForWidth(int width) const
{
    return static_cast<int>(std::ceil(cardLayout(width).height));
}

void StatsCardWidget::resizeEvent(QResizeEvent*)
{
    const auto layout = cardLayout(width());
    content_->setGeometry(pixelRect(layout.content));
    if (controls_ && layout.header.controls)
        controls_->setGeometry(pixelRect(*layout.header.controls));
    if (accessory_ && layout.header.accessory)
        accessory_->setGeometry(pixelRect(*layout.header.accessory));
}

void StatsCardWidget::paintEvent(QPaintEvent*)
{
    const auto layout = cardLayout(width());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(0, 0, width(), height());
    painter.setPen(Qt::NoPen);
    painter.setBrush(QtTheme::color(ColorToken::surface));
    painter.drawRoundedRect(frame, StatsCard::cornerRadius, StatsCard::cornerRadius);
    // The border lies wholly inside the edge.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QtTheme::color(ColorToken::separator), 1));
    painter.drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), StatsCard::cornerRadius - 0.5, StatsCard::cornerRadius - 0.5);

    const QFont font = QtFonts::font(StatsCard::titleStyle);
    painter.setFont(font);
    painter.setPen(QtTheme::color(ColorToken::label));
    const QRectF title = ChartPainter::qtRect(layout.header.title);
    const QString text = QFontMetricsF(font).elidedText(QString::fromStdString(title_), Qt::ElideRight, title.width() + 0.5);
    painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

} // namespace quorvel

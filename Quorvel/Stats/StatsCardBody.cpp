#include "Quorvel/Stats/StatsCardBody.hpp"

#include <cmath>

#include <QPainter>

#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"

namespace quorvel {

StatsCardBody::StatsCardBody(QWidget* chart, std::optional<double> fixedHeight, QWidget* parent)
    : QWidget(parent)
    , chart_(chart)
    , fixedHeight_(fixedHeight)
{
    chart_->setParent(this);
    chart_->hide();
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void StatsCardBody::show(DayStatsView::Body body, std::string emptyText, double emptyOpacity)
{
    const bool resized = body != body_;
    body_ = body;
    emptyText_ = std::move(emptyText);
    emptyOpacity_ = emptyOpacity;
    chart_->setVisible(body_ == DayStatsView::Body::chart);
    if (resized) {
        chart_->setGeometry(rect());
        updateGeometry();
    }
    update();
}

QSize StatsCardBody::sizeHint() const
{
    const int width = chart_->sizeHint().width();
    return { width, heightForWidth(width) };
}

int StatsCardBody::heightForWidth(int width) const
{
    if (body_ != DayStatsView::Body::chart)
        return static_cast<int>(DayStatsView::chartHeight);
    if (fixedHeight_)
        return static_cast<int>(std::ceil(*fixedHeight_));
    return chart_->heightForWidth(width);
}

void StatsCardBody::resizeEvent(QResizeEvent*)
{
    chart_->setGeometry(rect());
}

void StatsCardBody::paintEvent(QPaintEvent*)
{
    if (body_ != DayStatsView::Body::empty || emptyOpacity_ <= 0)
        return;
    QPainter painter(this);
    painter.setOpacity(emptyOpacity_);
    painter.setFont(QtFonts::font(TextStyle::body));
    painter.setPen(QtTheme::color(ColorToken::secondaryLabel));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, QString::fromStdString(emptyText_));
}

} // namespace quorvel

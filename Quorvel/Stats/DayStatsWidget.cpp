#include "Quorvel/Stats/DayStatsWidget.hpp"

#include <algorithm>
#include <numeric>

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include "Foundation/MainExecutor.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "Quorvel/Stats/StatsCardBody.hpp"
#include "SharedUI/Charts/ChartPainter.hpp"
#include "SharedUI/Charts/DayAverageChartWidget.hpp"
#include "SharedUI/Charts/DayCumulativeContextChartWidget.hpp"
#include "SharedUI/Charts/DayOpenCloseChartWidget.hpp"
#include "SharedUI/Charts/DayTotalChartWidget.hpp"
#include "SharedUI/Charts/DayTreemapWidget.hpp"
#include "SharedUI/Charts/HourlyUsageChartWidget.hpp"
#include "SharedUI/Charts/OpenContextChartWidget.hpp"
#include "SharedUI/Charts/StatsCardRowLayout.hpp"
#include "SharedUI/Charts/StatsCardWidget.hpp"
#include "SharedUI/Charts/StatsLegendWidget.hpp"
#include "SharedUI/Charts/StatsProductivityTogglesWidget.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Widgets/ScrollIntoView.hpp"

namespace quorvel {

namespace {

using Card = DayStatsView::Card;

std::size_t index(Card card)
{
    return static_cast<std::size_t>(card);
}

// The page's column: a click that reaches it (from the background, a card's surface or a chart)
// clears the pick.
class PickSurface : public QWidget {
public:
    explicit PickSurface(std::function<void()> clicked)
        : clicked_(std::move(clicked))
    {
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        event->accept();
        if (event->button() == Qt::LeftButton)
            clicked_();
    }

private:
    std::function<void()> clicked_;
};

// "Week average 3.1": the label in the secondary ink, the value in semibold, orange over budget.
QWidget* averageValueWidget(const DayStatsView::AverageValue& value)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    auto* label = new QLabel(QString::fromStdString(value.label), row);
    auto* number = new QLabel(QString::fromStdString(value.value), row);
    for (QLabel* text : { label, number })
        text->setTextFormat(Qt::PlainText);
    label->setFont(QtFonts::font(TextStyle::subheadline));
    number->setFont(QtFonts::font(TextStyle::subheadlineSemibold));
    const auto ink = [](QLabel* text, ColorToken token) {
        QtTheme::setColor(*text, QPalette::WindowText, token);
    };
    ink(label, ColorToken::secondaryLabel);
    ink(number, value.isOverBudget ? ColorToken::overBudgetInk : ColorToken::label);
    number->setObjectName("weekAverageValue");
    layout->addWidget(label);
    layout->addWidget(number);
    return row;
}

} // namespace

DayStatsWidget::DayStatsWidget(DayStatsView page, std::shared_ptr<UserDefaults> settings,
    std::shared_ptr<NotificationCenter> notifications, QWidget* parent)
    : QScrollArea(parent)
    , page_(std::move(page))
    , openCloseChoice_(settings, StatsProductivityChoice::openCloseKey)
    , cumulativeChoice_(settings, StatsProductivityChoice::cumulativeKey)
{
    page_.openCloseSelection = openCloseChoice_.selection();
    page_.cumulativeSelection = cumulativeChoice_.selection();
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    build();
    refresh();
    treemap_->installEventFilter(this);
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this](int) { clickedTile_.reset(); });
    if (notifications) {
        settingsObserver_ = notifications->addObserver(
            UserDefaults::didChangeNotification, MainExecutor::get(), [this](const Notification&) { followChoices(); });
    }
}

void DayStatsWidget::followChoices()
{
    const auto openClose = openCloseChoice_.selection();
    const auto cumulative = cumulativeChoice_.selection();
    if (openClose == page_.openCloseSelection && cumulative == page_.cumulativeSelection)
        return;
    page_.openCloseSelection = openClose;
    page_.cumulativeSelection = cumulative;
    openCloseToggles_->setSelection(openClose);
    cumulativeToggles_->setSelection(cumulative);
    refresh();
}

bool DayStatsWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == treemap_ && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        const QPointF at = static_cast<QMouseEvent*>(event)->position();
        const auto tile = DayTreemapView::tile({ at.x(), at.y() }, treemap_->laidOut());
        clickedTile_ = tile ? std::optional(tile->id()) : std::nullopt;
    }
    return QScrollArea::eventFilter(watched, event);
}

void DayStatsWidget::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    if (!clickedTile_ || event->size().width() == event->oldSize().width())
        return;
    // The cards reflow at the new width: the tile is found where it is about to be drawn.
    scrollIntoView(*this, *treemap_, [this] {
        const auto& tiles = treemap_->laidOut().tiles;
        const auto tile = std::ranges::find(tiles, *clickedTile_, &DayTreemap::Tile::id);
        if (tile == tiles.end())
            return treemap_->rect();
        return ChartPainter::qtRect(tile->frame).toAlignedRect();
    });
}

DayStatsView DayStatsWidget::page(const StatsDay& stats, DayStatsView inputs)
{
    DayStatsView page = std::move(inputs);
    const DayContextLayout& layout = stats.layout;
    page.date = stats.date;
    page.isLoaded = true;
    page.openCounts = layout.snapshot.openCounts;
    page.statusChanges = layout.snapshot.statusChanges;
    page.lastFrame = layout.snapshot.frames.empty() ? std::nullopt : std::optional(layout.snapshot.frames.back().time);
    page.weekDays = stats.weekDays;
    page.weekSlots = stats.weekSlots;
    page.workSpans = layout.workSpans;
    page.recorded = layout.recorded;
    page.hourlyUsage = layout.hourlyUsage;
    page.treemapGroups = layout.treemapGroups;
    page.snapshot = std::make_shared<const DaySnapshot>(layout.snapshot);
    page.recordedSeconds = std::accumulate(layout.recorded.begin(), layout.recorded.end(), 0.0,
        [](double sum, const DateInterval& interval) { return sum + interval.end.secondsSince(interval.start); });
    return page;
}

void DayStatsWidget::build()
{
    auto* column = new PickSurface([this] {
        if (page_.onPick)
            page_.onPick(std::nullopt);
    });
    column->setAutoFillBackground(false);
    stack_ = new QVBoxLayout(column);
    stack_->setSpacing(static_cast<int>(DayStatsView::spacing));

    openContexts_ = new OpenContextChartWidget(page_.openContextChart());
    hourly_ = new HourlyUsageChartWidget(page_.hourlyChart());
    openClose_ = new DayOpenCloseChartWidget(page_.openCloseChart());
    cumulative_ = new DayCumulativeContextChartWidget(page_.cumulativeChart());
    dayTotal_ = new DayTotalChartWidget(page_.dayTotalChart());
    average_ = new DayAverageChartWidget(page_.dayAverageChart());
    treemap_ = new DayTreemapWidget(page_.treemap());
    openCloseToggles_ = new StatsProductivityTogglesWidget(openCloseChoice_, page_.language);
    cumulativeToggles_ = new StatsProductivityTogglesWidget(cumulativeChoice_, page_.language);
    openCloseToggles_->onChange([this](OpenCloseCounts::Selection selection) {
        page_.openCloseSelection = selection;
        refresh();
    });
    cumulativeToggles_->onChange([this](OpenCloseCounts::Selection selection) {
        page_.cumulativeSelection = selection;
        refresh();
    });

    const auto makeCard = [&](Card card, QWidget* chart, std::optional<double> height, QWidget* controls) {
        auto* body = new StatsCardBody(chart, height);
        bodies_[index(card)] = body;
        cards_[index(card)] = new StatsCardWidget(page_.title(card), body, controls, nullptr, page_.wrapsAccessory(card));
        return cards_[index(card)];
    };
    const auto addRow = [&](StatsCardWidget* first, StatsCardWidget* second) {
        auto* row = new QWidget(column);
        auto* layout = new StatsCardRowLayout(StatsCardRow { DayStatsView::spacing, 260 }, row);
        layout->addWidget(first);
        layout->addWidget(second);
        stack_->addWidget(row);
    };
    addRow(makeCard(Card::openContexts, openContexts_, DayStatsView::chartHeight, nullptr),
        makeCard(Card::hourly, hourly_, DayStatsView::chartHeight, nullptr));
    addRow(makeCard(Card::openClose, openClose_, DayStatsView::chartHeight, openCloseToggles_),
        makeCard(Card::cumulative, cumulative_, DayStatsView::chartHeight, cumulativeToggles_));
    addRow(makeCard(Card::dayShare, dayTotal_, std::nullopt, nullptr),
        makeCard(Card::weekAverage, average_, DayStatsView::chartHeight, nullptr));
    stack_->addWidget(makeCard(Card::contextTime, treemap_, DayStatsView::treemapHeight, nullptr));
    stack_->addStretch(1);
    setWidget(column);
}

void DayStatsWidget::setPage(DayStatsView page)
{
    page.openCloseSelection = page_.openCloseSelection;
    page.cumulativeSelection = page_.cumulativeSelection;
    page_ = std::move(page);
    refresh();
}

void DayStatsWidget::refresh()
{
    const int padding = static_cast<int>(DayStatsView::padding);
    stack_->setContentsMargins(padding, 0, padding, padding + static_cast<int>(page_.bottomInset));
    openContexts_->setChart(page_.openContextChart());
    hourly_->setChart(page_.hourlyChart());
    openClose_->setChart(page_.openCloseChart());
    cumulative_->setChart(page_.cumulativeChart());
    dayTotal_->setChart(page_.dayTotalChart());
    average_->setChart(page_.dayAverageChart());
    treemap_->setView(page_.treemap());
    openCloseToggles_->setLanguage(page_.language);
    cumulativeToggles_->setLanguage(page_.language);
    for (const Card card : DayStatsView::cards) {
        cards_[index(card)]->setTitle(page_.title(card));
        bodies_[index(card)]->show(page_.body(card), page_.emptyText(), page_.emptyOpacity());
        showAccessory(card);
        cards_[index(card)]->updateGeometry();
    }
}

void DayStatsWidget::showAccessory(Card card)
{
    StatsCardWidget* widget = cards_[index(card)];
    if (card == Card::weekAverage) {
        const auto value = page_.averageValue();
        std::optional<std::pair<std::string, bool>> shown;
        if (value)
            shown = std::pair { value->label + value->value, value->isOverBudget };
        if (shown == averageShown_)
            return;
        averageShown_ = shown;
        widget->setAccessory(value ? averageValueWidget(*value) : nullptr);
        return;
    }
    auto legend = page_.legend(card);
    if (legend == legends_[index(card)])
        return;
    legends_[index(card)] = legend;
    widget->setAccessory(legend ? new StatsLegendWidget(StatsLegend { std::move(*legend) }) : nullptr);
}

StatsCardWidget* DayStatsWidget::card(Card card) const { return cards_[index(card)]; }

StatsCardBody* DayStatsWidget::body(Card card) const { return bodies_[index(card)]; }

StatsProductivityTogglesWidget* DayStatsWidget::toggles(Card card) const
{
    if (card == Card::openClose)
        return openCloseToggles_;
    return card == Card::cumulative ? cumulativeToggles_ : nullptr;
}

} // namespace quorvel

#include "Quorvel/Views/ContentViewWidget.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ContextCore/Text/LocalizedString.hpp"
#include "ContextStorage/ContextSettings.hpp"
#include "Foundation/Clock.hpp"
#include "Platform/SystemLanguages.hpp"
#include "Quorvel/Views/DayHeaderWidget.hpp"
#include "Quorvel/Views/DayStatsWidget.hpp"
#include "Quorvel/Views/DayTimetableView.hpp"
#include "Quorvel/Views/SidebarRowsWidget.hpp"
#include "SharedUI/QtFonts.hpp"
#include "SharedUI/QtTheme.hpp"

namespace quorvel {
namespace {

void fill(QWidget& widget, ColorToken token)
{
    widget.setAutoFillBackground(true);
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, QtTheme::color(token));
    widget.setPalette(palette);
}

} // namespace

ContentViewWidget::ContentViewWidget(std::shared_ptr<ContentView> content, Environment environment, QWidget* parent)
    : QWidget(parent)
    , content_(std::move(content))
    , environment_(std::move(environment))
    , timetable_(environment_.timetable)
{
    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);

    // The month calendar comes above the section rows.
    auto* sidebar = new QWidget(this);
    sidebar->setFixedWidth(sidebarWidth);
    fill(*sidebar, ColorToken::background);
    auto* sidebarStack = new QVBoxLayout(sidebar);
    sidebarStack->setContentsMargins(0, 14, 0, 10);
    sidebarStack->setSpacing(14);
    sections_ = new SidebarRowsWidget(SidebarRows::sections(content_->section(), environment_.language(),
                                          environment_.trackClick, [](MainSection) {}),
        sidebar);
    sidebarStack->addWidget(sections_);
    sidebarStack->addStretch(1);
    columns->addWidget(sidebar);
    auto* separator = new QWidget(this);
    separator->setFixedWidth(1);
    fill(*separator, ColorToken::separator);
    columns->addWidget(separator);

    detail_ = new QWidget(this);
    detail_->setMinimumSize(static_cast<int>(ContentView::minDetailWidth), static_cast<int>(ContentView::minHeight));
    fill(*detail_, ColorToken::canvas);
    auto* detailStack = new QVBoxLayout(detail_);
    detailStack->setContentsMargins(0, 0, 0, 0);
    detailStack->setSpacing(0);
    header_ = new DayHeaderWidget(DayNavigationControl("", environment_.trackClick, {}),
        [this](double width) { content_->dayHeaderWidthChanged(width); }, detail_);
    detailStack->addWidget(header_);

    sectionStack_ = new QStackedLayout;
    timetableView_ = new DayTimetableView(timetable_, detail_);
    timetableView_->timetable().setNameColumnResizer([this](double width) { content_->resizeNameColumn(width); });
    sectionStack_->addWidget(timetableView_);
    statsView_ = new DayStatsWidget(statsPage(), environment_.timetable.defaults, detail_);
    sectionStack_->addWidget(statsView_);
    statsClock_.setInterval(60'000);
    QObject::connect(&statsClock_, &QTimer::timeout, this, [this] { showStats(); });
    detailStack->addLayout(sectionStack_, 1);
    columns->addWidget(detail_, 1);

    timetableListener_ = timetable_.listeners().add([this](DayTimetable::Change change) {
        if (change == DayTimetable::Change::selection)
            content_->setSelection(timetable_.selection());
    });
    contentListener_ = content_->listeners().add([this](ContentView::Change change) { contentChanged(change); });

    showDate();
    showSection();
    showLayout();
    showWidths();
    timetable_.setSelection(content_->selection());
}

ContentViewWidget::~ContentViewWidget()
{
    content_->listeners().remove(contentListener_);
    timetable_.listeners().remove(timetableListener_);
    delete detail_; // its timetable view listens to the timetable, which goes first
}

void ContentViewWidget::contentChanged(ContentView::Change change)
{
    switch (change) {
    case ContentView::Change::date:
        showDate();
        break;
    case ContentView::Change::section:
        showSection();
        break;
    case ContentView::Change::selection:
        timetable_.setSelection(content_->selection());
        showWidths();
        break;
    case ContentView::Change::layout:
        showLayout();
        break;
    case ContentView::Change::widths:
        showWidths();
        break;
    case ContentView::Change::nowRequest:
        timetable_.requestNow();
        break;
    case ContentView::Change::followRequest:
        timetable_.requestFollow();
        break;
    case ContentView::Change::closedReveal:
        if (const auto& reveal = content_->closedReveal())
            timetable_.reveal(*reveal);
        break;
    case ContentView::Change::statsDay:
        showStats();
        break;
    case ContentView::Change::copyRequest:
    case ContentView::Change::addingContext:
    case ContentView::Change::editingText:
        break;
    }
}

void ContentViewWidget::showDate()
{
    const Date date = content_->selectedDate();
    header_->setDate(date, environment_.timetable.calendar(), environment_.language());
    timetable_.setDate(date);
    timetable_.setLayout(content_->currentLayout());
}

void ContentViewWidget::showSection()
{
    const auto language = environment_.language();
    sections_->setRows(SidebarRows::sections(content_->section(), language, environment_.trackClick,
        [content = std::weak_ptr<ContentView>(content_)](MainSection section) {
            if (const auto view = content.lock())
                view->setSection(section);
        }));
    // Actions on the model that do nothing once it is gone.
    const auto act = [weak = std::weak_ptr<ContentView>(content_)](std::function<void(ContentView&)> action) {
        return [weak, action = std::move(action)] {
            if (const auto view = weak.lock())
                action(*view);
        };
    };
    header_->setNavigation(DayNavigationControl(localizedString(content_->nowTitleKey(), language),
        environment_.trackClick,
        { act([](ContentView& view) { view.moveDay(-1); }), act([](ContentView& view) { view.showNow(); }),
            act([](ContentView& view) { view.moveDay(1); }) }));
    const bool timeline = content_->section() == MainSection::timeline;
    timetable_.setActive(timeline);
    sectionStack_->setCurrentIndex(timeline ? 0 : 1);
    if (timeline) {
        statsClock_.stop();
    } else {
        statsClock_.start();
        showStats();
    }
}

DayStatsView ContentViewWidget::statsPage() const
{
    DayStatsView page;
    page.calendar = environment_.timetable.calendar();
    page.language = environment_.language();
    page.numberLocale = numberLocale();
    page.now = environment_.timetable.clock->now();
    page.budget = environment_.timetable.defaults ? ContextSettings::productiveBudget(*environment_.timetable.defaults)
                                                  : ContextSettings::productiveBudgetFallback;
    page.project = environment_.project;
    page.onPick = [content = std::weak_ptr<ContentView>(content_)](std::optional<std::int64_t> contextID) {
        if (const auto view = content.lock())
            view->setSelection(contextID ? std::optional(ContextSelection::context(*contextID)) : std::nullopt);
    };
    const auto& stats = content_->statsDay();
    if (stats)
        return DayStatsWidget::page(*stats, std::move(page));
    page.date = content_->selectedDate();
    return page;
}

void ContentViewWidget::showStats()
{
    if (content_->section() != MainSection::timeline)
        statsView_->setPage(statsPage());
}

void ContentViewWidget::showLayout()
{
    timetable_.setLayout(content_->currentLayout());
    timetable_.setEnvironments(content_->dayContexts().environments());
    timetable_.setOpenContexts(content_->openContexts());
}

void ContentViewWidget::showWidths()
{
    timetable_.setNameColumnWidth(content_->shownNameColumnWidth());
    timetable_.setReservedTrailingWidth(content_->reservedTrailingWidth());
}

void ContentViewWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    reportDetailWidth();
}

void ContentViewWidget::reportDetailWidth()
{
    content_->mainWidthChanged(detail_->width() > 0 ? detail_->width() : width() - sidebarWidth - 1);
}

} // namespace quorvel

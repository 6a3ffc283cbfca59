#include "Quorvel/Views/ContentViewWidget.hpp"

#include <algorithm>

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ContextCore/Day/CalendarDates.hpp"
#include "ContextCore/Text/LocalizedString.hpp"
#include "Quorvel/Views/DayNavigationControlWidget.hpp"
#include "Quorvel/Views/DayTimetableView.hpp"
#include "Quorvel/Views/MonthCalendarWidget.hpp"
#include "Quorvel/Views/SidebarRowsWidget.hpp"
#include "SharedUI/FlowBarWidget.hpp"
#include "SharedUI/FlowModeState.hpp"
#include "SharedUI/QtFonts.hpp"
#include "SharedUI/QtTheme.hpp"

namespace quorvel {
namespace {

constexpr int headerHeight = 52;
constexpr int headerPadding = 16;
// The flow bar's distance from the detail column's sides and bottom.
constexpr int flowBarSidePadding = 16;
constexpr int flowBarBottomPadding = 24;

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

    auto* sidebar = new QWidget(this);
    sidebar->setFixedWidth(sidebarWidth);
    fill(*sidebar, ColorToken::background);
    auto* sidebarStack = new QVBoxLayout(sidebar);
    sidebarStack->setContentsMargins(0, 14, 0, 10);
    sidebarStack->setSpacing(14);
    const auto& model = content_->environment();
    monthCalendar_ = std::make_unique<MonthCalendar>(
        MonthCalendar::Environment { model.day.calendar, environment_.language, model.day.clock, model.day.notifications,
            model.day.executor, model.track, environment_.trackClick },
        content_->selectedDate(), [content = std::weak_ptr<ContentView>(content_)](Date day) {
            if (const auto view = content.lock())
                view->selectDate(day);
        });
    monthCalendarView_ = new MonthCalendarWidget(*monthCalendar_, sidebar);
    sidebarStack->addWidget(monthCalendarView_);
    sections_ = new SidebarRowsWidget(SidebarRows::sections(content_->section(), environment_.language(),
                                          environment_.trackClick, [](MainSection) {}),
        sidebar);
    sidebarStack->addWidget(sections_);
    sidebarStack->addStretch(1);
    if (environment_.showSettings) {
        footer_ = new SidebarRowsWidget(footerRows(), sidebar);
        sidebarStack->addWidget(footer_);
    }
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
    header_ = new QWidget(detail_);
    header_->setFixedHeight(headerHeight);
    auto* headerRow = new QHBoxLayout(header_);
    headerRow->setContentsMargins(headerPadding, 0, headerPadding, 0);
    headerRow->setSpacing(12);
    title_ = new QLabel(header_);
    title_->setTextFormat(Qt::PlainText);
    title_->setFont(QtFonts::font(TextStyle::title3Semibold));
    headerRow->addWidget(title_);
    navigation_ = new DayNavigationControlWidget(
        DayNavigationControl("", environment_.trackClick, {}), header_);
    headerRow->addWidget(navigation_);
    headerRow->addStretch(1);
    detailStack->addWidget(header_);

    sectionStack_ = new QStackedLayout;
    timetableView_ = new DayTimetableView(timetable_, detail_);
    timetableView_->timetable().setNameColumnResizer([this](double width) { content_->resizeNameColumn(width); });
    sectionStack_->addWidget(timetableView_);
    sectionStack_->addWidget(new QWidget(detail_)); // the statistics page comes here
    detailStack->addLayout(sectionStack_, 1);
    columns->addWidget(detail_, 1);

    timetableListener_ = timetable_.listeners().add([this](DayTimetable::Change change) {
        if (change == DayTimetable::Change::selection)
            content_->setSelection(timetable_.selection());
    });
    contentListener_ = content_->listeners().add([this](ContentView::Change change) { contentChanged(change); });

    // The flow bar floats over the bottom of the detail column, above the sections.
    if (FlowModeState* flow = environment_.flowBar.flow) {
        flowBar_ = std::make_unique<FlowBar>(environment_.flowBar);
        flowBarWidget_ = new FlowBarWidget(*flowBar_, detail_);
        flowBarListener_ = flowBar_->onChange().add([this] { placeFlowBar(); });
        flowListener_ = flow->onChange().add([this] { showFlowBar(); });
        showFlowBar();
    }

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
    if (flowBar_) {
        environment_.flowBar.flow->onChange().remove(flowListener_);
        flowBar_->onChange().remove(flowBarListener_);
    }
    delete detail_; // its timetable view listens to the timetable, which goes first
    delete monthCalendarView_; // and this one to the month calendar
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
        monthCalendar_->nowRequested();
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
    case ContentView::Change::copyRequest:
    case ContentView::Change::addingContext:
    case ContentView::Change::editingText:
        break;
    }
}

void ContentViewWidget::showDate()
{
    const AppCalendar calendar = environment_.timetable.calendar();
    const Date date = content_->selectedDate();
    title_->setText(QString::fromStdString(CalendarDates::yearMonthDayText(date, calendar, environment_.language())));
    timetable_.setDate(date);
    timetable_.setLayout(content_->currentLayout());
    monthCalendar_->selectionChanged(date);
    // The header's content: the padding, the title, the spacing and the navigation.
    content_->dayHeaderWidthChanged(
        2 * headerPadding + title_->sizeHint().width() + 12 + navigation_->sizeHint().width());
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
    navigation_->setControl(DayNavigationControl(localizedString(content_->nowTitleKey(), language),
        environment_.trackClick,
        { act([](ContentView& view) { view.moveDay(-1); }), act([](ContentView& view) { view.showNow(); }),
            act([](ContentView& view) { view.moveDay(1); }) }));
    const bool timeline = content_->section() == MainSection::timeline;
    timetable_.setActive(timeline);
    sectionStack_->setCurrentIndex(timeline ? 0 : 1);
}

SidebarRows ContentViewWidget::footerRows() const
{
    return SidebarRows::footer(environment_.updateVersion ? environment_.updateVersion() : std::nullopt,
        environment_.language(), environment_.trackClick, environment_.checkForUpdates, environment_.showSettings);
}

void ContentViewWidget::showFooter()
{
    if (footer_)
        footer_->setRows(footerRows());
}

void ContentViewWidget::showLayout()
{
    timetable_.setLayout(content_->currentLayout());
    timetable_.setEnvironments(content_->dayContexts().environments());
    timetable_.setOpenContexts(content_->openContexts());
    if (flowBar_) {
        const auto& open = content_->openContexts();
        flowBar_->setOpenProductiveCount(static_cast<int>(std::count_if(open.begin(), open.end(),
            [](const ContextRecord& context) { return context.productivity == ContextProductivity::productive; })));
    }
}

void ContentViewWidget::showWidths()
{
    timetable_.setNameColumnWidth(content_->shownNameColumnWidth());
    timetable_.setReservedTrailingWidth(content_->reservedTrailingWidth());
    placeFlowBar();
}

void ContentViewWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    reportDetailWidth();
    placeFlowBar();
}

void ContentViewWidget::showFlowBar()
{
    const bool shown = environment_.flowBar.flow->isRecordingEnabled();
    timetable_.setBottomInset(shown ? flowBarInset : 0);
    flowBarWidget_->setVisible(shown);
    placeFlowBar();
}

void ContentViewWidget::placeFlowBar()
{
    if (!flowBarWidget_ || flowBarWidget_->isHidden())
        return;
    // Centred in what the side padding and the inspector leave of the column.
    const int left = flowBarSidePadding;
    const int right = detail_->width() - flowBarSidePadding - static_cast<int>(content_->trailingInset());
    const int x = left + std::max(0, (right - left - flowBarWidget_->width()) / 2);
    const int y = detail_->height() - flowBarBottomPadding - flowBarWidget_->height();
    flowBarWidget_->move(x, y);
    flowBarWidget_->raise();
}

void ContentViewWidget::reportDetailWidth()
{
    content_->mainWidthChanged(detail_->width() > 0 ? detail_->width() : width() - sidebarWidth - 1);
}

} // namespace quorvel

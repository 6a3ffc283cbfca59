#include "Quorvel/MainWindow/ContentViewWidget.hpp"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include "ContextCore/Text/LocalizedString.hpp"
#include "Foundation/Clock.hpp"
#include "Platform/Desktop/SystemLanguages.hpp"
#include "Quorvel/Day/DayHeaderWidget.hpp"
#include "Quorvel/Stats/DayStatsWidget.hpp"
#include "Quorvel/Timetable/DayTimetableView.hpp"
#include "Foundation/Log.hpp"
#include "Platform/Desktop/WebBrowser.hpp"
#include "Quorvel/Inspector/ContextDetailViewWidget.hpp"
#include "Quorvel/MainWindow/InspectorDivider.hpp"
#include "SharedUI/Menus/BlocklistModel.hpp"
#include "Quorvel/Sidebar/MonthCalendarWidget.hpp"
#include "Quorvel/Sidebar/SidebarRowsWidget.hpp"
#include "SharedUI/FlowBar/FlowBarWidget.hpp"
#include "SharedUI/FlowBar/FlowModeState.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Widgets/TextFocusReleaser.hpp"
#include "SharedUI/Language/QtLanguage.hpp"

namespace quorvel {
namespace {

// The flow bar's distance from the detail column's sides and bottom.
constexpr int flowBarSidePadding = 16;
constexpr int flowBarBottomPadding = 24;

void fill(QWidget& widget, ColorToken token)
{
    widget.setAutoFillBackground(true);
    QtTheme::setColor(widget, QPalette::Window, token);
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

    sidebar_ = new QWidget(this);
    sidebar_->setFixedWidth(sidebarWidth);
    sidebar_->installEventFilter(this); // its edge follows its width
    fill(*sidebar_, ColorToken::background);
    auto* sidebarStack = new QVBoxLayout(sidebar_);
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
    monthCalendarView_ = new MonthCalendarWidget(*monthCalendar_, sidebar_);
    sidebarStack->addWidget(monthCalendarView_);
    sections_ = new SidebarRowsWidget(SidebarRows::sections(content_->section(), environment_.language(),
                                          environment_.trackClick, [](MainSection) {}),
        sidebar_);
    sidebarStack->addWidget(sections_);
    sidebarStack->addStretch(1);
    if (environment_.showSettings) {
        footer_ = new SidebarRowsWidget(footerRows(), sidebar_);
        sidebarStack->addWidget(footer_);
    }
    columns->addWidget(sidebar_);
    auto* separator = new QWidget(this);
    separator->setFixedWidth(1);
    fill(*separator, ColorToken::separator);
    columns->addWidget(separator);

    detail_ = new QWidget(this);
    detail_->setMinimumSize(static_cast<int>(ContentView::minDetailWidth), static_cast<int>(ContentView::minHeight));
    fill(*detail_, ColorToken::canvas);
    detail_->installEventFilter(this);
    auto* detailStack = new QVBoxLayout(detail_);
    detailStack->setContentsMargins(0, 0, 0, 0);
    detailStack->setSpacing(0);
    header_ = new DayHeaderWidget(DayNavigationControl("", environment_.trackClick, {}),
        [this](double width) { content_->dayHeaderWidthChanged(width); }, detail_);
    detailStack->addWidget(header_);

    // The sections in a widget of their own: the stack raises the page it shows among its
    // siblings, and the inspector and the flow bar, which float over the detail column, stay
    // above the sections whichever page is shown.
    auto* sections = new QWidget(detail_);
    sectionStack_ = new QStackedLayout(sections);
    sectionStack_->setContentsMargins(0, 0, 0, 0);
    timetableView_ = new DayTimetableView(timetable_, sections);
    timetableView_->timetable().setNameColumnResizer([this](double width) { content_->resizeNameColumn(width); });
    timetableView_->timetable().setProjectLookup(environment_.project);
    sectionStack_->addWidget(timetableView_);
    // The statistics page is made when the section is first shown.
    statsArea_ = new QWidget(sections);
    auto* statsStack = new QVBoxLayout(statsArea_);
    statsStack->setContentsMargins(0, 0, 0, 0);
    sectionStack_->addWidget(statsArea_);
    detailStack->addWidget(sections, 1);
    columns->addWidget(detail_, 1);
    // Dragged, the inspector's leading edge sets the width the user chose.
    inspectorDivider_ = new InspectorDivider([this](double translation) { content_->dragInspectorDivider(translation); },
        [this] { content_->endInspectorDrag(); }, detail_);
    inspectorDivider_->hide();
    // Dragged, the sidebar's trailing edge sets its width, within its bounds.
    sidebarDivider_ = new InspectorDivider(
        [this](double translation) {
            if (!sidebarDragStart_)
                sidebarDragStart_ = sidebar_->width();
            sidebar_->setFixedWidth(std::clamp(
                *sidebarDragStart_ + static_cast<int>(std::lround(translation)), minSidebarWidth, maxSidebarWidth));
        },
        [this] { sidebarDragStart_.reset(); }, this);

    timetableListener_ = timetable_.listeners().add([this](DayTimetable::Change change) {
        if (change == DayTimetable::Change::selection)
            content_->setSelection(timetable_.selection());
    });
    contentListener_ = content_->listeners().add([this](ContentView::Change change) { contentChanged(change); });
    if (environment_.projectChanges) {
        // The projects may come after the day: the rows, the statistics and the inspector show them
        // once they are there.
        projectListener_ = environment_.projectChanges->add([this] {
            timetableView_->timetable().viewport()->update();
            showStats();
            showInspector();
        });
    }

    // The flow bar floats over the bottom of the detail column, above the sections.
    if (FlowModeState* flow = environment_.flowBar.flow) {
        flowBar_ = std::make_unique<FlowBar>(environment_.flowBar);
        flowBarWidget_ = new FlowBarWidget(*flowBar_, detail_);
        flowBarWidget_->installEventFilter(this); // placed again whenever its size changes
        flowListener_ = flow->onChange().add([this] { showFlowBar(); });
        showFlowBar();
    }

    showDate();
    showSection();
    showLayout();
    showWidths();
    timetable_.setSelection(content_->selection());
    showInspector();
    // The date header, the navigation, the sidebar, the timetable's groups and the statistics;
    // the inspector, the month calendar and the flow bar follow by themselves.
    QtLanguage::followChanges(*this, [this] {
        showDate();
        showSection();
        showFooter();
    });
}

ContentViewWidget::~ContentViewWidget()
{
    if (inspector_)
        inspector_->disappear();
    inspectorHeaderListener_ = nullptr; // nothing is told while the widgets go
    if (inspectorView_)
        inspectorView_->setHeaderBlockListener(nullptr);
    content_->listeners().remove(contentListener_);
    timetable_.listeners().remove(timetableListener_);
    if (flowBar_) {
        environment_.flowBar.flow->onChange().remove(flowListener_);
    }
    if (environment_.projectChanges)
        environment_.projectChanges->remove(projectListener_);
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
        showInspector();
        break;
    case ContentView::Change::layout:
        showLayout();
        showInspector();
        break;
    case ContentView::Change::copyRequest:
        showInspector();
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
    case ContentView::Change::budget:
        showStats();
        break;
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
    monthCalendar_->selectionChanged(date);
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
            act([](ContentView& view) { view.moveDay(1); }) },
        language));
    const bool timeline = content_->section() == MainSection::timeline;
    timetable_.setActive(timeline);
    sectionStack_->setCurrentIndex(timeline ? 0 : 1);
    if (timeline) {
        statsClock_.stop();
    } else {
        if (!statsView_) {
            statsView_ = new DayStatsWidget(
                statsPage(), environment_.timetable.defaults, environment_.timetable.notifications, statsArea_);
            statsArea_->layout()->addWidget(statsView_);
        }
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
    page.budget = content_->productiveBudget();
    page.project = environment_.project;
    const FlowModeState* flow = environment_.flowBar.flow;
    page.bottomInset = flow && flow->isRecordingEnabled() ? flowBarInset : 0;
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
    if (statsView_ && content_->section() != MainSection::timeline)
        statsView_->setPage(statsPage());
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
    // The statistics page keeps clear of the inspector, which comes and goes with the selection.
    statsArea_->layout()->setContentsMargins(0, 0, static_cast<int>(std::lround(content_->trailingInset())), 0);
    placeFlowBar();
    placeInspector();
}

void ContentViewWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeSidebarDivider();
}

void ContentViewWidget::placeSidebarDivider()
{
    if (!sidebarDivider_)
        return; // the sidebar is still being made
    sidebarDivider_->setGeometry(
        sidebar_->width() - InspectorDivider::stripWidth / 2, 0, InspectorDivider::stripWidth, height());
    sidebarDivider_->raise();
}

void ContentViewWidget::showInspector()
{
    if (!environment_.inspector)
        return;
    const auto& selection = content_->selection();
    if (!selection) {
        // No selection, no inspector: its state goes with it.
        if (inspector_) {
            inspector_->disappear();
            inspectorView_->setHeaderBlockListener(nullptr);
            inspectorDivider_->hide();
            inspectorView_->hide();
            inspectorView_->deleteLater(); // its close button may be running this
            inspectorView_ = nullptr;
            inspector_.reset();
            reportInspectorHeader();
        }
        return;
    }
    ContextDetailView::Inputs inputs { selection, content_->currentLayout(),
        selection->kind == ContextSelection::Kind::context ? content_->selectedEnvironment() : std::nullopt,
        content_->copyRequest() };
    if (inspector_) {
        inspector_->setInputs(std::move(inputs));
        return;
    }
    auto services = environment_.inspector();
    services.requests = environment_.inspectorRequests;
    services.keptNoteTexts = content_->keptNoteTexts();
    services.keptFlagReasons = keptFlagReasons_;
    services.onClose = [content = std::weak_ptr<ContentView>(content_)] {
        if (const auto view = content.lock())
            view->setSelection(std::nullopt);
    };
    services.focusWindow = [widget = QPointer<QWidget>(this)]() -> std::optional<std::string> {
        if (!widget)
            return std::nullopt;
        return TextFocusReleaser::windowObject(widget->window());
    };
    services.copyToClipboard = &ContextDetailViewWidget::copyToClipboard;
    services.openURL = [](const std::string& address) {
        try {
            WebBrowser::shared()->open(address);
        } catch (const std::system_error& error) {
            Log("inspector").error("The site could not be opened: " + std::string(error.what()));
        }
    };
    inspector_ = ContextDetailView::make(std::move(services), std::move(inputs));
    inspectorView_ = new ContextDetailViewWidget(inspector_, environment_.shortcuts, detail_);
    inspectorView_->setBlocklist(BlocklistModel::shared().get());
    inspectorView_->setHeaderBlockListener([this] { reportInspectorHeader(); }); // its place is told whenever it changes
    placeInspector();
    inspectorView_->show();
}

void ContentViewWidget::setInspectorHeaderListener(std::function<void(const std::vector<QRect>&)> listener)
{
    inspectorHeaderListener_ = std::move(listener);
    reportInspectorHeaderAgain();
}

void ContentViewWidget::reportInspectorHeaderAgain()
{
    if (!inspectorHeaderListener_)
        return;
    reportedInspectorHeader_ = inspectorHeaderAreas();
    inspectorHeaderListener_(reportedInspectorHeader_);
}

void ContentViewWidget::reportInspectorHeader()
{
    if (!inspectorHeaderListener_)
        return;
    if (auto areas = inspectorHeaderAreas(); areas != reportedInspectorHeader_) {
        reportedInspectorHeader_ = std::move(areas);
        inspectorHeaderListener_(reportedInspectorHeader_);
    }
}

std::vector<QRect> ContentViewWidget::inspectorHeaderAreas() const
{
    if (!inspectorView_ || !inspectorView_->isVisible())
        return {};
    std::vector<QRect> areas = inspectorView_->headerBlockAreas();
    const QPoint origin = inspectorView_->mapTo(window(), QPoint(0, 0));
    for (QRect& area : areas)
        area.translate(origin);
    return areas;
}

void ContentViewWidget::placeInspector()
{
    if (!inspectorView_)
        return;
    const int width = static_cast<int>(content_->shownInspectorWidth());
    const int top = header_->geometry().bottom() + 1;
    inspectorView_->setGeometry(detail_->width() - width - inspectorMargin, top, width,
        std::max(0, detail_->height() - top - inspectorMargin));
    inspectorView_->raise();
    inspectorDivider_->setGeometry(
        inspectorView_->x(), inspectorView_->y(), InspectorDivider::stripWidth, inspectorView_->height());
    inspectorDivider_->show();
    inspectorDivider_->raise();
    reportInspectorHeader();
}

void ContentViewWidget::showFlowBar()
{
    const bool shown = environment_.flowBar.flow->isRecordingEnabled();
    timetable_.setBottomInset(shown ? flowBarInset : 0);
    flowBarWidget_->setVisible(shown);
    placeFlowBar();
    showStats();
}

bool ContentViewWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == flowBarWidget_ && event->type() == QEvent::Resize)
        placeFlowBar();
    // The detail column takes what the sidebar leaves of the window's width.
    if (watched == detail_ && event->type() == QEvent::Resize) {
        reportDetailWidth();
        placeFlowBar();
        placeInspector();
    }
    if (watched == sidebar_ && event->type() == QEvent::Resize)
        placeSidebarDivider();
    return QWidget::eventFilter(watched, event);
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
    content_->mainWidthChanged(detail_->width() > 0 ? detail_->width() : width() - sidebar_->width() - 1);
}

} // namespace quorvel

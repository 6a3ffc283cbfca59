#include "QuorvelHelper/Monitor/ContextMonitorWindow.hpp"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QApplication>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include "ContextCore/Text/LocalizedString.hpp"
#include "Platform/X11/FocusReturn.hpp"
#include "Platform/Settings/NumberPair.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "Platform/X11/X11WindowMarks.hpp"
#include "QuorvelHelper/Monitor/ContextMonitorChartRowWidget.hpp"
#include "QuorvelHelper/Monitor/ContextMonitorColumns.hpp"
#include "QuorvelHelper/Monitor/ContextMonitorDayTotalCardWidget.hpp"
#include "QuorvelHelper/Monitor/ContextMonitorContent.hpp"
#include "QuorvelHelper/Monitor/ContextMonitorWindowFrame.hpp"
#include "SharedUI/Language/QtLanguage.hpp"

namespace quorvel {

ContextMonitorWindow::ContextMonitorWindow(Sources sources)
    : QWidget(nullptr, Qt::Window)
    , sources_(std::move(sources))
{
    setMinimumSize(static_cast<int>(ContextMonitorWindowFrame::minimumSize.width),
        static_cast<int>(ContextMonitorWindowFrame::minimumSize.height));
    resize(static_cast<int>(ContextMonitorWindowFrame::defaultSize.width),
        static_cast<int>(ContextMonitorWindowFrame::defaultSize.height));
    QtLanguage::follow(*this, [this] {
        setWindowTitle(QString::fromStdString(localizedString("contextMonitorTitle", sources_.language())));
    });
    // A resize has ended once half a second passes without another.
    resizeEnd_.setSingleShot(true);
    resizeEnd_.setInterval(500);
    connect(&resizeEnd_, &QTimer::timeout, this, [this] { saveSize(); });
    marksDue_.setSingleShot(true);
    marksDue_.setInterval(0);
    connect(&marksDue_, &QTimer::timeout, this, [this] { markControls(); });
    if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
        try {
            marks_ = std::make_unique<X11WindowMarks>();
        } catch (const std::runtime_error&) {
            // No display of our own to write to: nothing keeps clear of the controls.
        }
    }
}

ContextMonitorWindow::~ContextMonitorWindow() = default;

void ContextMonitorWindow::markControls()
{
    if (!marks_ || !content_ || !testAttribute(Qt::WA_WState_Created))
        return;
    const auto frameIn = [this](const QWidget& widget) {
        const QPoint origin = widget.mapTo(this, QPoint(0, 0));
        return Rect { double(origin.x()), double(origin.y()), double(widget.width()), double(widget.height()) };
    };
    const QTreeView& table = content_->table();
    const QHeaderView& header = *table.header();
    const int headerBottom = header.mapTo(this, QPoint(0, header.height())).y();
    // The toolbar and the columns' titles.
    std::vector<Rect> controls { { 0, 0, double(width()), double(headerBottom) } };
    // The rows' return buttons, in the last column, and the scroll bar beyond it.
    const int returnColumn = static_cast<int>(ContextMonitorColumns::names.size()) - 1;
    if (!header.isSectionHidden(returnColumn)) {
        const double left = header.mapTo(this, QPoint(header.sectionViewportPosition(returnColumn), 0)).x();
        const Rect rows = frameIn(table);
        controls.push_back({ left, double(headerBottom), rows.maxX() - left, rows.maxY() - headerBottom });
    }
    // The day total card, whose legend's rows show each kind's time and share as the pointer
    // passes over them.
    if (const QWidget& dayTotal = content_->chartRow().dayTotalCard(); dayTotal.isVisible())
        controls.push_back(frameIn(dayTotal));
    marks_->setKeepClear(static_cast<std::uint32_t>(winId()), controls);
}

void ContextMonitorWindow::followMarkedControls()
{
    QTreeView& table = content_->table();
    for (QWidget* widget : std::initializer_list<QWidget*> { &table, table.verticalScrollBar(),
             &content_->chartRow(), &content_->chartRow().dayTotalCard() })
        widget->installEventFilter(this);
    connect(table.header(), &QHeaderView::sectionResized, &marksDue_, qOverload<>(&QTimer::start));
    connect(table.header(), &QHeaderView::geometriesChanged, &marksDue_, qOverload<>(&QTimer::start));
}

bool ContextMonitorWindow::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        marksDue_.start();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool ContextMonitorWindow::isOpen() const
{
    return content_ != nullptr;
}

ContextMonitorContent* ContextMonitorWindow::content() const
{
    return content_;
}

void ContextMonitorWindow::showMonitor(UsageEvent::MonitorSource source)
{
    if (!content_) {
        sources_.services.track(UsageEvent::ContextMonitorOpened { source });
        content_ = new ContextMonitorContent(sources_, this);
        auto* layout = this->layout();
        if (!layout) {
            layout = new QVBoxLayout(this);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        layout->addWidget(content_);
        followMarkedControls();
        restoreFrame();
        resizeEnd_.stop(); // placing the window is no resize of the user's
    }
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
    // Once the content is laid out at the window's size.
    marksDue_.start();
}

void ContextMonitorWindow::toggle(UsageEvent::MonitorSource source)
{
    const bool looksAtIt = content_ && isActiveWindow() && !QApplication::activeModalWidget();
    if (looksAtIt)
        close();
    else
        showMonitor(source);
}

void ContextMonitorWindow::restoreFrame()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const auto frame = ContextMonitorWindowFrame::frame(NumberPair::get(*sources_.standard, sizeKey),
        { double(available.x()), double(available.y()), double(available.width()), double(available.height()) });
    setGeometry(static_cast<int>(frame.x), static_cast<int>(frame.y), static_cast<int>(frame.width),
        static_cast<int>(frame.height));
}

void ContextMonitorWindow::saveSize()
{
    if (isFullScreen() || !content_)
        return;
    try {
        NumberPair::set(*sources_.standard, sizeKey, width(), height());
    } catch (const std::exception&) {
        // The size is a convenience; the next resize tries again.
    }
}

void ContextMonitorWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (content_ && isVisible()) {
        resizeEnd_.start();
        marksDue_.start();
    }
}

void ContextMonitorWindow::closeEvent(QCloseEvent* event)
{
    resizeEnd_.stop();
    saveSize();
    // The keyboard goes back to the app used last, unless the user has gone to another already.
    if (sources_.focus && sources_.focus->isOwnWindowActive()) {
        if (const auto window = sources_.focus->returnWindow())
            sources_.focus->activate(*window);
    }
    if (content_)
        content_->deleteLater();
    content_ = nullptr;
    QWidget::closeEvent(event);
    if (sources_.onClose)
        QTimer::singleShot(0, this, [this] {
            if (sources_.onClose)
                sources_.onClose();
        });
}

} // namespace quorvel

#include "QuorvelHelper/Monitor/ContextMonitorWindow.hpp"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QApplication>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include "ContextCore/Text/LocalizedString.hpp"
#include "Platform/X11/FocusReturn.hpp"
#include "Platform/Settings/NumberPair.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "Platform/X11/X11WindowMarks.hpp"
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
    const QHeaderView& header = *content_->table().header();
    const int bottom = header.mapTo(this, QPoint(0, header.height())).y();
    const Rect controls { 0, 0, double(width()), double(bottom) };
    marks_->setKeepClear(static_cast<std::uint32_t>(winId()), std::span(&controls, 1));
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
    QTimer::singleShot(0, this, [this] { markControls(); });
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
        markControls();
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

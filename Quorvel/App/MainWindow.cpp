#include "Quorvel/App/MainWindow.hpp"

#include <QEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace quorvel {

class MainWindow::SelectionWindow final : public MainWindowSelection::Window {
public:
    explicit SelectionWindow(MainWindow* window)
        : window_(window)
    {
    }

    bool isVisible() const override { return window_ && window_->isVisible() && !window_->isMinimized(); }
    bool isMinimized() const override { return window_ && window_->isMinimized(); }
    void bringForward() override
    {
        if (!window_)
            return;
        if (window_->isMinimized())
            window_->showNormal();
        window_->raise();
        window_->activateWindow();
    }

private:
    QPointer<MainWindow> window_;
};

MainWindow::MainWindow(MainWindowSelection& selection, HelperWatchdogBanner::Watchdog watchdog, QWidget* parent)
    : QMainWindow(parent)
    , selection_(selection)
    , selectionWindow_(std::make_shared<SelectionWindow>(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    resize(defaultWidth, defaultHeight);
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new HelperWatchdogBanner(std::move(watchdog), central));
    layout->addStretch(1);
    setCentralWidget(central);
    listener_ = selection_.onChange().add([this](std::optional<std::int64_t> contextID) {
        if (contextID && registered_)
            takePendingContext();
    });
}

MainWindow::~MainWindow()
{
    selection_.onChange().remove(listener_);
}

const MainWindowSelection::Window& MainWindow::selectionWindow() const
{
    return *selectionWindow_;
}

bool MainWindow::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
        if (!registered_) {
            registered_ = true;
            selection_.registerWindow(selectionWindow_);
            takePendingContext();
        }
        break;
    case QEvent::WindowActivate:
        selection_.windowActivated(*selectionWindow_);
        break;
    default:
        break;
    }
    return QMainWindow::event(event);
}

void MainWindow::takePendingContext()
{
    if (const auto contextID = selection_.take(selectionWindow_.get()))
        shownContextID_ = contextID;
}

} // namespace quorvel

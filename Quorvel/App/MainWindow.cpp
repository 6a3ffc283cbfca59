#include "Quorvel/App/MainWindow.hpp"

#include <QAction>
#include <QEvent>
#include <QPointer>
#include <QToolBar>
#include <QVBoxLayout>

#include "ContextCore/Text/LocalizedString.hpp"
#include "SharedUI/QtTheme.hpp"
#include "SharedUI/ShortcutStore.hpp"
#include "SharedUI/SymbolIcons.hpp"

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

MainWindow::MainWindow(MainWindowSelection& selection, HelperWatchdogBanner::Watchdog watchdog,
    std::optional<Content> content, QWidget* parent)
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
    if (content) {
        content_ = ContentView::make(std::move(content->model));
        layout->addWidget(new ContentViewWidget(content_, content->widget, central), 1);
        addToolbar(content->widget);
    } else {
        layout->addStretch(1);
    }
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
    const auto contextID = selection_.take(selectionWindow_.get());
    if (!contextID)
        return;
    shownContextID_ = contextID;
    if (content_)
        content_->showContext(*contextID);
}

void MainWindow::addToolbar(const ContentViewWidget::Environment& environment)
{
    auto* toolbar = addToolBar(QString());
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->setFocusPolicy(Qt::NoFocus);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const auto language = environment.language();
    const auto icon = [](const char* symbol) {
        return QIcon(QPixmap::fromImage(SymbolIcons::image(symbol, 32, QtTheme::color(ColorToken::label))));
    };
    const auto help = [language](const char* key, ShortcutAction action) {
        return QString::fromStdString(ShortcutStore::shared().textWithShortcut(localizedString(key, language), action));
    };

    auto* addContext = toolbar->addAction(icon("plus"), QString());
    addContext->setToolTip(help("newContextAction", ShortcutAction::newContext));
    addContext->setIconText(QString());
    addContext->setProperty("accessibleName", QString::fromStdString(localizedString("newContextAction", language)));
    // The new-context sheet comes with the context editors; until then nothing answers it.
    addContext->setEnabled(false);
    QObject::connect(addContext, &QAction::triggered, this, [this] { content_->addContextFromToolbar(); });

    auto* monitor = toolbar->addAction(
        icon("waveform.path.ecg"), QString::fromStdString(localizedString("contextMonitorTitle", language)));
    monitor->setToolTip(help("contextMonitorOpenAction", ShortcutAction::contextMonitor));
    QObject::connect(monitor, &QAction::triggered, this, [this] { content_->openContextMonitor(); });
}

} // namespace quorvel

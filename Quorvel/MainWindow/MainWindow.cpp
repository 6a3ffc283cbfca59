#include "Quorvel/MainWindow/MainWindow.hpp"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "AppSupport/AppChannel.hpp"
#include "AppSupport/Recording/RecordingStopReaders.hpp"
#include "ContextCore/Text/LocalizedString.hpp"
#include "CapturePolicy/CaptureSettings.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "Platform/X11/X11WindowMarks.hpp"
#include "Quorvel/MainWindow/RecordingOffBanner.hpp"
#include "Quorvel/MainWindow/RecordingProblemBanner.hpp"
#include "Quorvel/MainWindow/TitleBarDoubleClick.hpp"
#include "Quorvel/MainWindow/ToolbarCircleButton.hpp"
#include "Quorvel/Updates/AppUpdater.hpp"
#include "Quorvel/Permissions/PermissionGate.hpp"
#include "Quorvel/Permissions/PermissionGateView.hpp"
#include "Quorvel/ContextEditing/ContextEditAlerts.hpp"
#include "Quorvel/ContextEditing/ContextEditSheets.hpp"
#include "Quorvel/Timetable/DayTimetableView.hpp"
#include "Quorvel/Timetable/DayTimetableWidget.hpp"
#include "SharedUI/ContextEditing/ContextEditNoticeWidget.hpp"
#include "SharedUI/Menus/MenuBuilder.hpp"
#include "SharedUI/Menus/MenuBarEscape.hpp"
#include "SharedUI/Menus/MenuMnemonics.hpp"
#include "SharedUI/Menus/QuitCommand.hpp"
#include "SharedUI/Menus/WindowCloseCommand.hpp"
#include "SharedUI/Shortcuts/ShortcutStore.hpp"
#include "SharedUI/Widgets/WindowTeardown.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"
#include "SharedUI/Widgets/NonTextControls.hpp"
#include "SharedUI/Language/QtLanguage.hpp"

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
    void closeSoon() override
    {
        if (window_)
            QTimer::singleShot(0, window_, [window = window_] {
                if (window)
                    window->close();
            });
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
    setWindowTitle(QString::fromStdString(AppChannel::bundleName()));
    resize(defaultWidth, defaultHeight);
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new HelperWatchdogBanner(std::move(watchdog), central));
    layout->addWidget(new RecordingProblemBanner(
        { &readRecordingProblem, NotificationCenter::shared(), [] { return AppChannel::resolvedLanguage(); } }, central));
    if (content) {
        // Recording fills the store: over one that did not open, turning it on could not help.
        if (content->store())
            layout->addWidget(
                new RecordingOffBanner({ [] { return CaptureSettings::recordingEnabled(*UserDefaults::standard()); },
                                           [] { UserDefaults::standard()->set(CaptureSettings::recordingEnabledKey, true); },
                                           NotificationCenter::shared(), [] { return AppChannel::resolvedLanguage(); } },
                    central));
        content_ = ContentView::make(std::move(content->model));
        requests_.emplace(content->store);
        requests_->attach(content_);
        layout->addWidget(new ContextEditNoticeWidget(ContextEditFeedback::shared(), content->widget.language, central));
        content->widget.inspectorRequests
            = { requests_->merge, requests_->split, requests_->rename, requests_->delete_, requests_->flag, requests_->newProject };
        contentWidget_ = new ContentViewWidget(content_, content->widget, central);
        layout->addWidget(contentWidget_, 1);
        gate_ = content->gate;
        if (gate_) {
            gateView_ = new PermissionGateView(*gate_, content->widget.language, central);
            layout->addWidget(gateView_, 1);
        }
        addToolbar(content->widget);
        addMenus(std::move(content->menus), content->widget.language);
        addRowMenus(contentWidget_->timetableView().timetable());
        ContextEditServices services = ContextEditServices::shared();
        services.store = content->store;
        sheets_ = std::make_unique<ContextEditSheets>(*this,
            ContextEditSheets::Requests { requests_->rename, content_, requests_->merge, requests_->split, requests_->newProject },
            ContextEditSheets::Sources { content->actions, std::move(services), [] { return ProjectCatalog::shared(); },
                content->widget.language, [] { return MergeCandidates::shared(); }, [] { return AppChannel::calendar(); } });
        alerts_ = std::make_unique<ContextEditAlerts>(*this, ContextEditAlerts::Requests { requests_->delete_, requests_->split },
            std::move(content->actions), content->widget.language);
        followTextEditing();
        markInspectorHeader();
        if (gate_) {
            gateListener_ = gate_->onChange().add([this] { followGate(); });
            followGate();
        }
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
    // The inspector's header is told as the window hides, and the focus leaves with it: both
    // reach this window's members.
    hideBeforeDestroying(*this);
    selection_.onChange().remove(listener_);
    if (gate_)
        gate_->onChange().remove(gateListener_);
    if (content_)
        ShortcutStore::shared().onChange().remove(shortcutListener_);
    if (menus_.updater && updaterListener_)
        menus_.updater->listeners().remove(updaterListener_);
}

std::optional<MainWindowCommands> MainWindow::commands() const
{
    if (!content_)
        return std::nullopt;
    return MainWindowCommands::make(content_, *requests_, menus_.commands);
}

void MainWindow::addMenus(Menus menus, std::function<AppLanguage::Resolved()> language)
{
    menus_ = std::move(menus);
    auto* bar = menuBar();
    auto* app = bar->addMenu(QString());
    // F10 opens the first menu, as on the desktop's other menu bars; Alt and a title's letter
    // opens its menu.
    auto* openMenus = new QAction(this);
    openMenus->setShortcut(QKeySequence(Qt::Key_F10));
    addAction(openMenus);
    QObject::connect(openMenus, &QAction::triggered, bar, [bar, app] { bar->setActiveAction(app->menuAction()); });
    // Check for Updates (where updates are configured), then Settings.
    QAction* check = nullptr;
    if (const auto& updater = menus_.updater; updater && updater->isEnabled()) {
        check = app->addAction(QString());
        const auto follow = [check, updater] { check->setEnabled(updater->canCheckForUpdates()); };
        QObject::connect(check, &QAction::triggered, this, [this, updater] {
            if (menus_.trackClick)
                menus_.trackClick(UsageEvent::Control::checkForUpdates);
            updater->checkForUpdates();
        });
        follow();
        updaterListener_ = updater->listeners().add([follow, footer = QPointer<ContentViewWidget>(contentWidget_)](
                                                        AppUpdater::Change) {
            follow();
            if (footer)
                footer->showFooter();
        });
    }
    settingsAction_ = app->addAction(QString());
    settingsAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    settingsAction_->setEnabled(menus_.showSettings && !(gate_ && !gate_->permissions().empty()));
    QObject::connect(settingsAction_, &QAction::triggered, this, [this] {
        if (!menus_.showSettings || !settingsAction_->isEnabled())
            return;
        if (menus_.trackClick)
            menus_.trackClick(UsageEvent::Control::settingsOpen);
        menus_.showSettings();
    });
    app->addSeparator();
    // The program's own quit, which Ctrl+Q reaches from every window of it.
    QAction* quit = &QuitCommand::shared();
    app->addAction(quit);
    fileMenu_ = bar->addMenu(QString());
    viewMenu_ = bar->addMenu(QString());
    contextMenu_ = bar->addMenu(QString());
    for (QMenu* menu : { fileMenu_, viewMenu_, contextMenu_ })
        QObject::connect(menu, &QMenu::aboutToShow, this, [this] { rebuildMenus(); });
    MenuBarEscape::install(*bar);

    // Whatever the commands depend on rebuilds the menus, so that their shortcuts act on the
    // window's present state.
    // The content and the requests may outlive the window in work that still holds them.
    const auto rebuild = [window = QPointer<MainWindow>(this)] {
        if (window)
            window->rebuildMenus();
    };
    content_->listeners().add([rebuild](ContentView::Change) { rebuild(); });
    for (auto* callbacks : { &requests_->rename->target.onChange(), &requests_->merge->sheet.onChange(),
             &requests_->split->sheet.onChange(), &requests_->split->isUnavailable.onChange(),
             &requests_->delete_->context.onChange(), &requests_->newProject->target.onChange(),
             &requests_->flag->isPopoverShown.onChange() })
        callbacks->add(rebuild);
    shortcutListener_ = ShortcutStore::shared().onChange().add([this] {
        rebuildMenus();
        if (showToolbarTexts_)
            showToolbarTexts_();
    });
    QtLanguage::follow(*this, [this, app, check, quit, language = std::move(language)] {
        const auto title
            = [&language](const char* key) { return QString::fromStdString(localizedString(key, language())); };
        settingsAction_->setText(title("appMenuSettings"));
        if (check)
            check->setText(title("appMenuCheckForUpdates"));
        quit->setText(title("appMenuQuit"));
        WindowCloseCommand::of(*this).setText(title("menuCloseWindow"));
        const auto menu = [&language](const char* key) -> MenuMnemonics::Title {
            return { localizedString(key, language()), localizedString(key, AppLanguage::Resolved::english) };
        };
        const std::vector<QString> titles = MenuMnemonics::titles({ { AppChannel::bundleName(), AppChannel::bundleName() },
            menu("menuFile"), menu("menuView"), menu("commandContextMenu") });
        app->setTitle(titles[0]);
        fileMenu_->setTitle(titles[1]);
        viewMenu_->setTitle(titles[2]);
        contextMenu_->setTitle(titles[3]);
        rebuildMenus();
    });
}

void MainWindow::followGate()
{
    const bool gated = !gate_->permissions().empty();
    // The one going is hidden first: a widget shown while the other still shows lays the window
    // out at once, with the smallest sizes of both, and the window grows to hold them.
    QWidget* going = gated ? static_cast<QWidget*>(contentWidget_) : gateView_;
    QWidget* coming = gated ? static_cast<QWidget*>(gateView_) : contentWidget_;
    going->hide();
    coming->show();
    // Its buttons act on the content the gate covers.
    toolbar_->setVisible(!gated);
    if (settingsAction_)
        settingsAction_->setEnabled(menus_.showSettings && !gated);
}

void MainWindow::addRowMenus(DayTimetableWidget& timetable)
{
    timetable.setContextMenu([this](std::int64_t contextID) { return rowMenu(contextID); }, &ShortcutStore::shared());
    // A dropped name asks for the merge sheet; drops are refused while one is up.
    timetable.setMergeDrop(
        [merge = requests_->merge](std::int64_t source, std::int64_t target) { merge->open(source, target); },
        [merge = requests_->merge] { return merge->sheet.get().has_value(); });
}

std::vector<MenuItem> MainWindow::rowMenu(std::int64_t contextID) const
{
    if (!menus_.inputs)
        return {};
    const auto layout = content_->currentLayout();
    const auto& snapshot = layout.snapshot;
    const auto record = snapshot.contexts.find(contextID);
    if (record == snapshot.contexts.end())
        return {};
    return MainMenus::rowMenu(menus_.inputs(commands()), record->second, snapshot.contextFlags.contains(contextID));
}

void MainWindow::rebuildMenus()
{
    if (!fileMenu_ || !menus_.inputs)
        return;
    const auto inputs = menus_.inputs(commands());
    const std::pair<QMenu*, std::vector<MenuItem>> menus[] = {
        { fileMenu_, MainMenus::fileMenu(inputs) },
        { viewMenu_, MainMenus::viewMenu(inputs) },
        { contextMenu_, MainMenus::contextMenu(inputs) },
    };
    for (const auto& [menu, items] : menus) {
        if (menu->isVisible())
            continue; // an open menu keeps the items it was opened with
        menu->clear();
        MenuBuilder::fill(*menu, items, &ShortcutStore::shared());
        if (menu == fileMenu_) {
            menu->addSeparator();
            menu->addAction(&WindowCloseCommand::of(*this));
        }
    }
}

void MainWindow::followTextEditing()
{
    QObject::connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        bool editing = false;
        if (now && now->window() == this) {
            if (auto* line = qobject_cast<QLineEdit*>(now))
                editing = !line->isReadOnly();
            else if (auto* text = qobject_cast<QTextEdit*>(now))
                editing = !text->isReadOnly();
            else if (auto* plain = qobject_cast<QPlainTextEdit*>(now))
                editing = !plain->isReadOnly();
        }
        if (now && now->window() != this)
            return; // another window's focus says nothing about this one
        content_->setEditingText(editing);
    });
}

void MainWindow::markInspectorHeader()
{
    // Only an X11 window carries the mark the helper's floating windows read.
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        return;
    try {
        windowMarks_ = std::make_unique<X11WindowMarks>();
    } catch (const std::runtime_error&) {
        return;
    }
    // Told again once the window exists on the display (at its first showing).
    contentWidget_->setInspectorHeaderListener([this](const std::vector<QRect>& areas) {
        if (!testAttribute(Qt::WA_WState_Created))
            return;
        std::vector<Rect> marked;
        for (const QRect& area : areas)
            marked.push_back({ double(area.x()), double(area.y()), double(area.width()), double(area.height()) });
        windowMarks_->setKeepClear(static_cast<std::uint32_t>(winId()), marked);
    });
}

const MainWindowSelection::Window& MainWindow::selectionWindow() const
{
    return *selectionWindow_;
}

void MainWindow::boundMinimumSize()
{
    const QScreen* shownOn = screen();
    if (!shownOn || !layout())
        return;
    const QSize frame = frameGeometry().size() - size();
    const QSize wanted = layout()->totalMinimumSize().boundedTo(shownOn->availableGeometry().size() - frame);
    if (minimumSize() != wanted)
        setMinimumSize(wanted);
}

bool MainWindow::event(QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::ScreenChangeInternal) {
        // The layout has taken the request before the window sees it.
        const bool handled = QMainWindow::event(event);
        boundMinimumSize();
        return handled;
    }
    switch (event->type()) {
    case QEvent::Show:
        if (!registered_) {
            if (windowMarks_)
                contentWidget_->reportInspectorHeaderAgain();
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
    auto* toolbar = toolbar_ = addToolBar(QString());
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->setFocusPolicy(Qt::NoFocus);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The toolbar is the window's title area: its empty space takes the desktop's double click.
    new TitleBarDoubleClick(*toolbar, *this, &TitleBarDoubleClick::desktopAction);
    auto* addContext = new ToolbarCircleButton("plus", toolbar);
    QObject::connect(addContext, &QAbstractButton::clicked, this, [this] { content_->addContextFromToolbar(); });
    toolbar->addWidget(addContext);

    auto* monitor = toolbar->addAction(SymbolIcons::icon("waveform.path.ecg", ColorToken::label), QString());
    // A toolbar's own buttons take no keyboard; this one is reached by Tab as every button is.
    toolbar->widgetForAction(monitor)->setFocusPolicy(NonTextControls::focusPolicy);
    QObject::connect(monitor, &QAction::triggered, this, [this] { content_->openContextMonitor(); });

    // Their texts in the app language, the help with the user's shortcuts as they are now.
    showToolbarTexts_ = [addContext, monitor, language = environment.language] {
        const auto resolved = language();
        const auto text = [resolved](const char* key) { return localizedString(key, resolved); };
        const auto help = [&text](const char* key, ShortcutAction action) {
            return QString::fromStdString(ShortcutStore::shared().textWithShortcut(text(key), action));
        };
        addContext->setAccessibleName(QString::fromStdString(text("newContextAction")));
        addContext->setToolTip(help("newContextAction", ShortcutAction::newContext));
        monitor->setText(QString::fromStdString(text("contextMonitorTitle")));
        monitor->setToolTip(help("contextMonitorOpenAction", ShortcutAction::contextMonitor));
    };
    QtLanguage::follow(*toolbar, [this] { showToolbarTexts_(); });
}

} // namespace quorvel

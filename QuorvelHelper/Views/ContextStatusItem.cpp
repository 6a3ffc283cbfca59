#include "QuorvelHelper/Views/ContextStatusItem.hpp"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCursor>

#include "CapturePolicy/CaptureSettings.hpp"
#include "ContextCore/Text/LocalizedString.hpp"
#include "ContextStorage/AppLanguageObservation.hpp"
#include "ContextStorage/ContextSettings.hpp"
#include "Foundation/Clock.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "QuorvelHelper/Views/MenuBarImages.hpp"
#include "QuorvelHelper/Views/QuitConfirmation.hpp"
#include "SharedUI/Icons/IconImages.hpp"
#include "SharedUI/Contexts/OpenContextWatcher.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/FlowBar/TodayTotals.hpp"
#include "SharedUI/Language/QtLanguage.hpp"
#include "SharedUI/Sheets/SheetWindow.hpp"

namespace quorvel {

namespace {

// Pictures are drawn at twice their size in points, sharp on the hosts that show them larger.
constexpr double pictureScale = 2;

// A menu title whose "&" and "_" stand for themselves. A menu that Qt draws takes "&&" for a
// literal "&". A menu sent as dbusmenu takes "_" as its access-key marker ("__" for a literal
// one), and Qt sends the title as it is but for its first "&", which it turns into that marker:
// doubling only the first "&" makes it "_&", a literal "&" that is the access key.
QString menuTitle(const StatusMenu::Entry& entry, bool onBus)
{
    QString title = QString::fromStdString(entry.title);
    if (!onBus) {
        title.replace('&', "&&");
    } else {
        title.replace('_', "__");
        if (const auto first = title.indexOf('&'); first >= 0)
            title.insert(first, '&');
    }
    if (!entry.badge.empty())
        title += '\t' + QString::fromStdString(entry.badge);
    return title;
}

QIcon environmentIcon(const WorkEnvironment& environment)
{
    if (environment.site)
        if (const auto site = IconImages::siteIcon(environment.site->hostID, environment.site->host.icon))
            return QIcon(QPixmap::fromImage(*site));
    return QIcon(QPixmap::fromImage(IconImages::appIcon(environment.bundleID)));
}

} // namespace

ContextStatusItem::ContextStatusItem(Sources sources, Actions actions)
    : sources_(std::move(sources))
    , actions_(std::move(actions))
{
}

ContextStatusItem::~ContextStatusItem()
{
    observers_.clear();
    tray_.reset();
    if (sources_.watcher)
        sources_.watcher->onChange().remove(watcherListener_);
    if (sources_.todayTotals) {
        sources_.todayTotals->onChange().remove(totalsListener_);
        sources_.todayTotals->setActive(false, { TodayTotals::Client::Kind::statusItem });
    }
    menu_.clear();
    dropped_.clear();
}

void ContextStatusItem::start()
{
    QObject::connect(&menu_, &QMenu::aboutToShow, [this] { rebuildMenu(); });
    if (sources_.todayTotals)
        totalsListener_ = sources_.todayTotals->onChange().add([this] { update(); });
    watcherListener_ = sources_.watcher->onChange().add([this] { update(); });
    for (const char* name : { UserDefaults::didChangeNotification, flowClockDidChange })
        observers_.push_back(sources_.center->addObserver(name, std::nullopt, [this](const Notification&) {
            QMetaObject::invokeMethod(&menu_, [this] { update(); }, Qt::QueuedConnection);
        }));
    update();
    // The picture's texts, the tooltip and the menu, which a tray host may keep between showings.
    QtLanguage::followChanges(menu_, [this] {
        update();
        rebuildMenu();
    });
}

bool ContextStatusItem::isWanted() const
{
    const auto visible = sources_.standard->object(visibleKey);
    const bool keepsItem = !visible || !visible->is<bool>() || *visible->getIf<bool>();
    return sources_.standard->boolean(recordingEnabledKey) && keepsItem;
}

void ContextStatusItem::update()
{
    if (!isWanted()) {
        if (sources_.todayTotals)
            sources_.todayTotals->setActive(false, { TodayTotals::Client::Kind::statusItem });
        tray_.reset();
        return;
    }
    if (!tray_) {
        if (!menuOnBus_)
            menuOnBus_ = sources_.trayHostOnBus && sources_.trayHostOnBus();
        tray_ = std::make_unique<QSystemTrayIcon>();
        tray_->setContextMenu(&menu_);
        // A click drops the menu from the item, as its context click does: a desktop that
        // activates the item on a click instead of opening the menu gets it at the pointer, drawn
        // here (a menu sent over the bus is only ever shown by the desktop).
        QObject::connect(tray_.get(), &QSystemTrayIcon::activated, &dropped_, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason != QSystemTrayIcon::Trigger || dropped_.isVisible())
                return;
            rebuildMenu();
            dropped_.popup(QCursor::pos());
        });
    }
    draw();
    tray_->show();
}

void ContextStatusItem::draw()
{
    const OpenContextWatcher& watcher = *sources_.watcher;
    const AppLanguage::Resolved language = sources_.language();
    const MenuBarAppearance::Options options = CaptureSettings::menuBarOptions(*sources_.standard);
    const FlowState::Phase phase = sources_.flowState().phase;
    const bool wantsFigures
        = (options.showsProductiveTime || options.showsProductiveRatio) && phase == FlowState::Phase::on;
    if (sources_.todayTotals)
        sources_.todayTotals->setActive(wantsFigures, { TodayTotals::Client::Kind::statusItem });

    bool currentIsUnproductive = false;
    for (const ContextRecord& context : watcher.openContexts())
        if (context.id == watcher.currentContextID())
            currentIsUnproductive = context.productivity == ContextProductivity::unproductive;
    MenuBarAppearance::Inputs inputs;
    inputs.productiveCount = watcher.productivityCounts().productive;
    inputs.budget = ContextSettings::productiveBudget(*sources_.standard);
    inputs.currentIsUnproductive = currentIsUnproductive;
    inputs.phase = phase;
    inputs.stop = sources_.recordingStop();
    inputs.recordingProblem = sources_.recordingProblem ? sources_.recordingProblem() : std::nullopt;
    inputs.hasModelProblem = !sources_.problemLines().empty();
    if (sources_.todayTotals && sources_.todayTotals->totals()) {
        const FlowBarTotals& totals = *sources_.todayTotals->totals();
        inputs.today = MenuBarAppearance::TodayFigures { totals.hoursMinutesText(), totals.ratioText(),
            totals.productiveTimeText(language) };
    }
    inputs.options = options;
    const MenuBarAppearance appearance = MenuBarAppearance::make(inputs, language);

    QImage picture = MenuBarImages::trayPicture(
        appearance, QtTheme::color(ColorToken::label), QtFonts::font(TextStyle::body), pictureScale);
    // The tray sends the icon's pixels as they are, squared by centring; a picture that kept its
    // ratio of device pixels to points would be laid into that square at half its size.
    picture.setDevicePixelRatio(1);
    tray_->setIcon(QIcon(QPixmap::fromImage(picture)));

    const std::string label = appearance.accessibilityLabel.empty() ? sources_.appDisplayName : appearance.accessibilityLabel;
    std::string figures;
    for (const std::string& text : appearance.texts)
        figures += (figures.empty() ? "" : " \u00B7 ") + text;
    tooltip_ = figures.empty() ? label : figures + "\n" + label;
    tray_->setToolTip(QString::fromStdString(tooltip_));
}

QString ContextStatusItem::toolTip() const
{
    return QString::fromStdString(tooltip_);
}

void ContextStatusItem::rebuildMenu()
{
    const OpenContextWatcher& watcher = *sources_.watcher;
    const AppLanguage::Resolved language = sources_.language();
    const StatusMenu::Inputs inputs {
        .recordingProblem = sources_.recordingProblem ? sources_.recordingProblem() : std::nullopt,
        .problemLines = sources_.problemLines(),
        .openContexts = watcher.openContexts(),
        .currentContextID = watcher.currentContextID(),
        .flow = sources_.flowState(),
        .stop = sources_.recordingStop(),
        .isOnboardingComplete = sources_.isOnboardingComplete(),
        .appDisplayName = sources_.appDisplayName,
        .now = sources_.clock->now(),
        .calendar = sources_.calendar(),
        .language = language,
        .timeLocale = regionalLocaleIdentifier(language),
        .project = sources_.project,
    };
    entries_ = StatusMenu::build(inputs);

    menu_.clear();
    dropped_.clear();
    submenus_.clear();
    fill(menu_, entries_, menuOnBus_.value_or(false));
    fill(dropped_, entries_, false);
}

void ContextStatusItem::fill(QMenu& menu, const std::vector<StatusMenu::Entry>& entries, bool onBus)
{
    const auto& environments = sources_.watcher->environments();
    for (const StatusMenu::Entry& entry : entries) {
        if (entry.isSeparator) {
            menu.addSeparator();
            continue;
        }
        QAction* action = nullptr;
        if (!entry.submenu.empty()) {
            auto& submenu = submenus_.emplace_back(std::make_unique<QMenu>(menuTitle(entry, onBus)));
            fill(*submenu, entry.submenu, onBus);
            action = menu.addMenu(submenu.get());
        } else {
            action = menu.addAction(menuTitle(entry, onBus));
            QObject::connect(action, &QAction::triggered, [this, entry] { perform(entry); });
        }
        action->setEnabled(entry.enabled);
        if (!entry.accessibilityTitle.empty())
            action->setToolTip(QString::fromStdString(entry.accessibilityTitle));
        if (entry.contextID)
            if (const auto found = environments.find(*entry.contextID); found != environments.end())
                action->setIcon(environmentIcon(found->second));
    }
}

void ContextStatusItem::track(UsageEvent event) const
{
    if (actions_.track)
        actions_.track(std::move(event));
}

void ContextStatusItem::perform(const StatusMenu::Entry& entry)
{
    using Action = StatusMenu::Action;
    switch (entry.action) {
    case Action::none:
        return;
    case Action::returnToContext: {
        if (!entry.contextID)
            return;
        const auto& environments = sources_.watcher->environments();
        const auto found = environments.find(*entry.contextID);
        if (found != environments.end() && actions_.returnToContext(found->second))
            track(UsageEvent::ContextReturned { UsageEvent::ReturnSource::menuBar });
        return;
    }
    case Action::pauseRecording:
        if (!entry.pauseOption)
            return;
        actions_.pauseRecording(*entry.pauseOption);
        if (const auto duration = UsageEvent::pauseDuration(*entry.pauseOption))
            track(UsageEvent::RecordingPaused { UsageEvent::PauseSource::menuBar, *duration });
        return;
    case Action::resumeRecording:
        if (actions_.resumeRecording())
            track(UsageEvent::RecordingResumed { UsageEvent::PauseSource::menuBar });
        return;
    case Action::turnFlowOn:
        if (actions_.setFlowMode(true))
            track(UsageEvent::FlowModeTurnedOn { UsageEvent::FlowSource::menuBar });
        return;
    case Action::turnFlowOff:
        if (actions_.setFlowMode(false))
            track(UsageEvent::FlowModeTurnedOff { UsageEvent::FlowSource::menuBar });
        return;
    case Action::openMainApp:
        track(UsageEvent::ButtonClicked { UsageEvent::Control::menuBarOpenMainApp });
        actions_.openMainApp();
        return;
    case Action::showContextMonitor:
        track(UsageEvent::ButtonClicked { UsageEvent::Control::menuBarContextMonitor });
        if (actions_.showContextMonitor)
            actions_.showContextMonitor();
        return;
    case Action::quit:
        quit();
        return;
    }
}

void ContextStatusItem::quit()
{
    track(UsageEvent::ButtonClicked { UsageEvent::Control::menuBarQuit });
    if (quitQuestion_) { // asked again while the question is open
        SheetWindow::bringForward(*quitQuestion_);
        return;
    }
    if (sources_.standard->boolean(skipsQuitConfirmationKey)) {
        actions_.quitAll();
        return;
    }
    QuitConfirmation alert(sources_.appDisplayName, sources_.language);
    alert.activateWindow();
    quitQuestion_ = &alert;
    alert.exec();
    quitQuestion_ = nullptr;
    if (alert.clickedButton() != &alert.quitButton()) {
        track(UsageEvent::ButtonClicked { UsageEvent::Control::menuBarQuitCancel });
        return;
    }
    track(UsageEvent::ButtonClicked { UsageEvent::Control::menuBarQuitConfirm });
    if (alert.suppressBox().isChecked())
        sources_.standard->set(skipsQuitConfirmationKey, true);
    actions_.quitAll();
}

} // namespace quorvel

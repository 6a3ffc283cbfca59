#include "Quorvel/MainWindow/HelperWatchdogBanner.hpp"

#include <QAbstractButton>

#include "AppSupport/AppChannel.hpp"
#include "ContextCore/Text/LocalizedString.hpp"
#include "Quorvel/App/HelperLauncher.hpp"
#include "SharedUI/Language/QtLanguage.hpp"

namespace quorvel {

HelperWatchdogBanner::HelperWatchdogBanner(Watchdog watchdog, QWidget* parent)
    : NoticeBanner(parent)
    , watchdog_(std::move(watchdog))
    , restart_(addButton())
{
    QtLanguage::follow(*this, [this] {
        const auto language = AppChannel::resolvedLanguage();
        setMessage(QString::fromStdString(localizedString("helperWatchdogStoppedMessage", language)));
        restart_->setText(QString::fromStdString(localizedString("helperWatchdogRestart", language)));
    });
    QObject::connect(restart_, &QAbstractButton::clicked, this, [this] { watchdog_.restart(); });
    observer_ = watchdog_.center->addObserver(
        HelperLauncher::watchdogDidChangeNotification, std::nullopt, [this](const Notification&) { refresh(); });
    refresh();
}

void HelperWatchdogBanner::refresh()
{
    setVisible(watchdog_.isStopped());
}

} // namespace quorvel

#include "Quorvel/App/HelperWatchdogBanner.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "AppSupport/AppChannel.hpp"
#include "ContextCore/Text/LocalizedString.hpp"
#include "Quorvel/HelperLauncher.hpp"
#include "SharedUI/QtFonts.hpp"
#include "SharedUI/QtTheme.hpp"

namespace quorvel {

HelperWatchdogBanner::HelperWatchdogBanner(Watchdog watchdog, QWidget* parent)
    : QWidget(parent)
    , watchdog_(std::move(watchdog))
    , message_(new QLabel(this))
    , restart_(new QPushButton(this))
{
    const auto language = AppChannel::resolvedLanguage();
    message_->setTextFormat(Qt::PlainText);
    message_->setWordWrap(true);
    message_->setFont(QtFonts::font(TextStyle::body));
    message_->setText(QString::fromStdString(localizedString("helperWatchdogStoppedMessage", language)));
    restart_->setText(QString::fromStdString(localizedString("helperWatchdogRestart", language)));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(12);
    layout->addWidget(message_, 1);
    layout->addWidget(restart_);
    QObject::connect(restart_, &QPushButton::clicked, this, [this] { watchdog_.restart(); });
    observer_ = watchdog_.center->addObserver(
        HelperLauncher::watchdogDidChangeNotification, std::nullopt, [this](const Notification&) { refresh(); });
    refresh();
}

void HelperWatchdogBanner::refresh()
{
    setVisible(watchdog_.isStopped());
}

void HelperWatchdogBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QtTheme::color(ColorToken::overBudgetSoft));
    painter.fillRect(QRect(0, height() - 1, width(), 1), QtTheme::color(ColorToken::separator));
}

} // namespace quorvel

#include "Quorvel/MainWindow/RecordingOffBanner.hpp"

#include <QAbstractButton>

#include "ContextCore/Text/LocalizedString.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "SharedUI/Language/QtLanguage.hpp"

namespace quorvel {

RecordingOffBanner::RecordingOffBanner(Sources sources, QWidget* parent)
    : NoticeBanner(parent)
    , sources_(std::move(sources))
    , turnOn_(addButton())
{
    QObject::connect(turnOn_, &QAbstractButton::clicked, this, [this] { sources_.turnOn(); });
    // Another process's settings change is announced off the main thread.
    observer_ = sources_.center->addObserver(UserDefaults::didChangeNotification, std::nullopt, [this](const Notification&) {
        QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
    });
    QtLanguage::follow(*this, [this] { refresh(); });
}

void RecordingOffBanner::refresh()
{
    const auto language = sources_.language();
    setMessage(QString::fromStdString(localizedString("recordingOffNotice", language)));
    turnOn_->setText(QString::fromStdString(localizedString("recordingOffTurnOn", language)));
    setVisible(!sources_.isRecordingOn());
}

} // namespace quorvel

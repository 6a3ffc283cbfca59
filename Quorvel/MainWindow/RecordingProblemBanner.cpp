#include "Quorvel/MainWindow/RecordingProblemBanner.hpp"

#include "ContextCore/Text/LocalizedString.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "SharedUI/Language/QtLanguage.hpp"

namespace quorvel {

RecordingProblemBanner::RecordingProblemBanner(Sources sources, QWidget* parent)
    : NoticeBanner(parent)
    , sources_(std::move(sources))
{
    // Another process's settings change is announced off the main thread.
    observer_ = sources_.center->addObserver(UserDefaults::didChangeNotification, std::nullopt, [this](const Notification&) {
        QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
    });
    QtLanguage::follow(*this, [this] { refresh(); });
}

void RecordingProblemBanner::refresh()
{
    const auto problem = sources_.problem();
    if (problem)
        setMessage(QString::fromStdString(localizedString(noticeKey(*problem), sources_.language())));
    setVisible(problem.has_value());
}

} // namespace quorvel

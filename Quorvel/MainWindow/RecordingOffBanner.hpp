#pragma once

#include <functional>
#include <memory>

#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Quorvel/MainWindow/NoticeBanner.hpp"

class QAbstractButton;

namespace quorvel {

// The banner at the top of every main window while recording is off (the user turned it off, or
// finished the first run where the screen cannot be recorded): that nothing is recorded, and the
// button that turns recording on again. Hidden while recording is on; it follows the settings.
class RecordingOffBanner : public NoticeBanner {
public:
    struct Sources {
        std::function<bool()> isRecordingOn; // "recordingEnabled"
        std::function<void()> turnOn;
        std::shared_ptr<NotificationCenter> center; // where settings changes are announced
        std::function<AppLanguage::Resolved()> language;
    };

    explicit RecordingOffBanner(Sources sources, QWidget* parent = nullptr);

    QAbstractButton& turnOnButton() const { return *turnOn_; }

private:
    void refresh();

    Sources sources_;
    QAbstractButton* turnOn_;
    NotificationObserver observer_;
};

} // namespace quorvel

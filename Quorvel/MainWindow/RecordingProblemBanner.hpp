#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "CapturePolicy/RecordingProblem.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Quorvel/MainWindow/NoticeBanner.hpp"

namespace quorvel {

// The banner at the top of every main window while the helper tells that something keeps it from
// recording (the disk is full): what happened, that what was recorded is kept and that recording
// resumes by itself. Hidden otherwise; it follows the shared settings, where the helper keeps it.
class RecordingProblemBanner : public NoticeBanner {
public:
    struct Sources {
        std::function<std::optional<RecordingProblem>()> problem; // readRecordingProblem
        std::shared_ptr<NotificationCenter> center; // where settings changes are announced
        std::function<AppLanguage::Resolved()> language;
    };

    explicit RecordingProblemBanner(Sources sources, QWidget* parent = nullptr);

private:
    void refresh();

    Sources sources_;
    NotificationObserver observer_;
};

} // namespace quorvel

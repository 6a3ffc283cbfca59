#pragma once

#include <optional>
#include <string>

#include <QWidget>

class QLabel;

namespace quorvel {

// An information row of an onboarding page: the icon tile, the title with an optional badge, the
// detail and an optional note (wrapping, never cut; a footnote's faint ink, or the label's for a
// note that stands out), then the caller's trailing control.
class OnboardingRowWidget : public QWidget {
public:
    struct Texts {
        std::string symbol;
        std::string title;
        std::optional<std::string> badge;
        std::string detail;
        std::optional<std::string> note;
        bool noteStandsOut = false;
    };

    // Takes `trailing` as its child.
    OnboardingRowWidget(const Texts& texts, QWidget* trailing, QWidget* parent = nullptr);

    // Replaces the trailing control (the old one is deleted).
    void setTrailing(QWidget* trailing);
    QWidget* trailing() const { return trailing_; }
    // Shows the note, or none.
    void setNote(const std::optional<std::string>& note, bool standsOut = false);
    QLabel& detail() const { return *detail_; }
    QLabel* badge() const { return badge_; }
    QLabel& note() const { return *note_; } // hidden while the row has none

private:
    QLabel* detail_;
    QLabel* badge_ = nullptr;
    QLabel* note_;
    QWidget* trailing_;
};

} // namespace quorvel

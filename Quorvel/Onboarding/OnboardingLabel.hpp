#pragma once

#include <string>

#include <QFont>

#include "SharedUI/Theme/ColorTable.hpp"

class QLabel;
class QWidget;

namespace quorvel {

// The plain-text labels of the onboarding pages: untrusted texts never turn into rich text.
struct OnboardingLabel {
    OnboardingLabel() = delete;

    // Point sizes of the system text styles the pages use.
    static QFont font(int pixelSize, QFont::Weight weight = QFont::Normal);
    static QFont title() { return font(22, QFont::DemiBold); }
    static QFont callout() { return font(12); }
    static QFont subheadline() { return font(11); }
    static QFont caption() { return font(10); }

    // A label in `ink`; wrapping ones take their full height.
    static QLabel* make(const std::string& text, const QFont& font, ColorToken ink, bool wraps, QWidget* parent);
    static void setInk(QLabel& label, ColorToken ink);
};

} // namespace quorvel

#include "Quorvel/Onboarding/OnboardingLabel.hpp"

#include <QApplication>
#include <QLabel>

#include "SharedUI/Theme/QtTheme.hpp"

namespace quorvel {

QFont OnboardingLabel::font(int pixelSize, QFont::Weight weight)
{
    QFont font = QApplication::font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QLabel* OnboardingLabel::make(const std::string& text, const QFont& font, ColorToken ink, bool wraps, QWidget* parent)
{
    auto* label = new QLabel(QString::fromStdString(text), parent); // owned by the parent
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setWordWrap(wraps);
    if (wraps)
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    setInk(*label, ink);
    return label;
}

void OnboardingLabel::setInk(QLabel& label, ColorToken ink)
{
    QtTheme::setColor(label, QPalette::WindowText, ink);
}

} // namespace quorvel

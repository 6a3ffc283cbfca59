#include "SharedUI/Theme/QtFonts.hpp"

#include <QApplication>
#include <QFontMetricsF>
#include <QString>

namespace quorvel {

QFont QtFonts::font(TextStyle style)
{
    QFont font = QApplication::font();
    switch (style) {
    case TextStyle::body:
        font.setPixelSize(13);
        break;
    case TextStyle::caption2:
        font.setPixelSize(9);
        break;
    case TextStyle::caption2Semibold:
        font.setPixelSize(9);
        font.setWeight(QFont::DemiBold);
        break;
    case TextStyle::bodySemibold:
        font.setPixelSize(13);
        font.setWeight(QFont::DemiBold);
        break;
    case TextStyle::headlineSemibold:
        font.setPixelSize(13);
        font.setWeight(QFont::DemiBold);
        break;
    case TextStyle::title3Semibold:
        font.setPixelSize(15);
        font.setWeight(QFont::DemiBold);
        break;
    case TextStyle::subheadline:
        font.setPixelSize(11);
        break;
    case TextStyle::subheadlineSemibold:
        font.setPixelSize(11);
        font.setWeight(QFont::DemiBold);
        break;
    case TextStyle::headline:
        font.setPixelSize(13);
        break;
    case TextStyle::caption:
        font.setPixelSize(10);
        break;
    case TextStyle::captionSemibold:
        font.setPixelSize(10);
        font.setWeight(QFont::DemiBold);
        break;
    case TextStyle::title2:
        font.setPixelSize(17);
        break;
    case TextStyle::title2Bold:
        font.setPixelSize(17);
        font.setWeight(QFont::Bold);
        break;
    }
    return font;
}

double QtFonts::width(std::string_view text, TextStyle style)
{
    const QFontMetricsF metrics(font(style));
    return metrics.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

TextMeasure QtFonts::measure()
{
    return [](std::string_view text, TextStyle style) { return width(text, style); };
}

} // namespace quorvel

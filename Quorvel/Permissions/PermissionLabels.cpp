#include "Quorvel/Permissions/PermissionLabels.hpp"

#include <QLabel>

#include "SharedUI/QtFonts.hpp"
#include "SharedUI/QtTheme.hpp"
#include "SharedUI/SymbolIcons.hpp"

namespace quorvel {

QLabel* permissionLabel(const std::string& text, TextStyle style, ColorToken ink, QWidget* parent)
{
    auto* label = new QLabel(QString::fromStdString(text), parent); // owned by the parent
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    label->setFont(QtFonts::font(style));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QtTheme::color(ink));
    label->setPalette(palette);
    return label;
}

QLabel* permissionSymbol(std::string_view symbol, int side, ColorToken ink, QWidget* parent)
{
    auto* label = new QLabel(parent); // owned by the parent
    const double scale = parent->devicePixelRatioF();
    QImage image = SymbolIcons::image(symbol, static_cast<int>(side * scale), QtTheme::color(ink));
    image.setDevicePixelRatio(scale);
    label->setPixmap(QPixmap::fromImage(image));
    label->setFixedSize(side, side);
    return label;
}

} // namespace quorvel

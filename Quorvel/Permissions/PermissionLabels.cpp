#include "Quorvel/Permissions/PermissionLabels.hpp"

#include <QLabel>

#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"

namespace quorvel {

QLabel* permissionLabel(const std::string& text, TextStyle style, ColorToken ink, QWidget* parent)
{
    auto* label = new QLabel(QString::fromStdString(text), parent); // owned by the parent
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    label->setFont(QtFonts::font(style));
    QtTheme::setColor(*label, QPalette::WindowText, ink);
    return label;
}

QLabel* permissionSymbol(std::string_view symbol, int side, ColorToken ink, QWidget* parent)
{
    auto* label = new QLabel(parent); // owned by the parent
    SymbolIcons::show(*label, symbol, side, ink);
    label->setFixedSize(side, side);
    return label;
}

} // namespace quorvel

#include "Quorvel/Inspector/InspectorLabels.hpp"

#include <QLabel>

#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"

namespace quorvel {

QLabel* inspectorLabel(const std::string& text, TextStyle style, ColorToken color, bool wraps, QWidget* parent)
{
    auto* label = new QLabel(QString::fromStdString(text), parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(QtFonts::font(style));
    label->setWordWrap(wraps);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QtTheme::setColor(*label, QPalette::WindowText, color);
    if (wraps) {
        // A wrapped text is as tall as its lines at the width it gets; never cut.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
        policy.setHeightForWidth(true);
        label->setSizePolicy(policy);
    }
    return label;
}

} // namespace quorvel

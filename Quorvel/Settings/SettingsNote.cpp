#include "Quorvel/Settings/SettingsNote.hpp"

#include <QLabel>

#include "SharedUI/Language/QtLanguage.hpp"
#include "SharedUI/Theme/QtFonts.hpp"

namespace quorvel {

QLabel* settingsNote(const std::string& text)
{
    auto* label = new QLabel; // owned by the layout it is added to
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(QtFonts::font(TextStyle::subheadline));
    label->setForegroundRole(QPalette::PlaceholderText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    label->setText(QString::fromStdString(text));
    return label;
}

QLabel* settingsNote(std::function<std::string()> text)
{
    auto* label = settingsNote(std::string());
    QtLanguage::follow(*label, [label, text = std::move(text)] { label->setText(QString::fromStdString(text())); });
    return label;
}

} // namespace quorvel

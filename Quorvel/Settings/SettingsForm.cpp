#include "Quorvel/Settings/SettingsForm.hpp"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Quorvel/Settings/SettingsNote.hpp"
#include "SharedUI/Widgets/GroupBoxWidget.hpp"
#include "SharedUI/Theme/QtFonts.hpp"

namespace quorvel::SettingsForm {

QLabel* label(const std::string& text, TextStyle style, bool secondary)
{
    auto* label = new QLabel; // owned by the layout it is added to
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(QtFonts::font(style));
    label->setText(QString::fromStdString(text));
    if (secondary)
        label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QWidget* titleBlock(const std::string& title, const std::optional<std::string>& detail)
{
    auto* block = new QWidget;
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(label(title, TextStyle::body));
    if (detail)
        column->addWidget(label(*detail, TextStyle::subheadline, true));
    return block;
}

QVBoxLayout* addSection(
    QVBoxLayout* page, const std::optional<std::string>& header, const std::optional<std::string>& footer)
{
    return addSection(page, header ? label(*header, TextStyle::bodySemibold) : nullptr, footer);
}

QVBoxLayout* addSection(QVBoxLayout* page, QWidget* header, const std::optional<std::string>& footer)
{
    auto* section = new QVBoxLayout;
    section->setSpacing(6);
    if (header)
        section->addWidget(header);
    auto* box = new GroupBoxWidget;
    auto* rows = new QVBoxLayout(box);
    rows->setContentsMargins(12, 8, 12, 8);
    rows->setSpacing(10);
    section->addWidget(box);
    if (footer)
        section->addWidget(settingsNote(*footer));
    page->addLayout(section);
    return rows;
}

void addRow(QVBoxLayout* section, QWidget* label, QWidget* control)
{
    auto* line = new QHBoxLayout;
    line->addWidget(label, 1);
    line->addWidget(control, 0, Qt::AlignVCenter);
    section->addLayout(line);
}

QCheckBox* toggle(const std::string& title, bool isOn, bool isEnabled)
{
    auto* box = new QCheckBox;
    box->setChecked(isOn);
    box->setEnabled(isEnabled);
    box->setAccessibleName(QString::fromStdString(title));
    return box;
}

} // namespace quorvel::SettingsForm

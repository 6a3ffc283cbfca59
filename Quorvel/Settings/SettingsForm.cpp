#include "Quorvel/Settings/SettingsForm.hpp"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Quorvel/Settings/SettingsNote.hpp"
#include "SharedUI/Language/QtLanguage.hpp"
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

QLabel* label(Text text, TextStyle style, bool secondary)
{
    auto* shown = label(std::string(), style, secondary);
    QtLanguage::follow(*shown, [shown, text = std::move(text)] { shown->setText(QString::fromStdString(text())); });
    return shown;
}

namespace {

QWidget* titleBlock(QLabel* title, QLabel* detail)
{
    auto* block = new QWidget;
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(title);
    if (detail)
        column->addWidget(detail);
    return block;
}

} // namespace

QWidget* titleBlock(const std::string& title, const std::optional<std::string>& detail)
{
    return titleBlock(label(title, TextStyle::body), detail ? label(*detail, TextStyle::subheadline, true) : nullptr);
}

QWidget* titleBlock(Text title, Text detail)
{
    return titleBlock(label(std::move(title), TextStyle::body),
        detail ? label(std::move(detail), TextStyle::subheadline, true) : nullptr);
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

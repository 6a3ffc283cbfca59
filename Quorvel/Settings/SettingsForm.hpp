#pragma once

#include <functional>
#include <optional>
#include <string>

#include "SharedUI/Theme/TextStyle.hpp"

class QCheckBox;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace quorvel {

// The pieces of a grouped settings form: a section (optional header, its rows on a rounded box,
// optional footer note) and its rows (a title with an optional detail line, the control at the
// trailing edge). Every text is shown as plain text; a text given as a Text is one of the app
// language, set again whenever the language changes.
namespace SettingsForm {

using Text = std::function<std::string()>;

QLabel* label(const std::string& text, TextStyle style, bool secondary = false);
QLabel* label(Text text, TextStyle style, bool secondary = false);
// A row label: the title with the detail as a second, secondary line.
QWidget* titleBlock(const std::string& title, const std::optional<std::string>& detail = std::nullopt);
QWidget* titleBlock(Text title, Text detail = {});

// Adds a section to `page` and gives the layout its rows go into.
QVBoxLayout* addSection(QVBoxLayout* page, const std::optional<std::string>& header = std::nullopt,
    const std::optional<std::string>& footer = std::nullopt);
// The same with a header of its own making.
QVBoxLayout* addSection(QVBoxLayout* page, QWidget* header, const std::optional<std::string>& footer = std::nullopt);
// Adds a row of a label and a control at the trailing edge; the section's layout owns both.
void addRow(QVBoxLayout* section, QWidget* label, QWidget* control);
// A switch named `title` for accessibility.
QCheckBox* toggle(const std::string& title, bool isOn, bool isEnabled = true);

} // namespace SettingsForm

} // namespace quorvel

#pragma once

#include <string>
#include <string_view>

class QToolButton;
class QWidget;

namespace quorvel {

// The buttons of a settings page's list: the icon-only buttons of its rows and the add button
// that ends it.
namespace SettingsListButtons {

// A row's icon-only button (edit, delete) named `title` for accessibility and its tooltip.
QToolButton* rowButton(std::string_view symbol, const std::string& title, QWidget* parent);
// The borderless accent button with a plus.
QToolButton* addButton(const std::string& title, QWidget* parent);

} // namespace SettingsListButtons

} // namespace quorvel

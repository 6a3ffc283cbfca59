#pragma once

#include <functional>
#include <string>
#include <string_view>

class QToolButton;
class QWidget;

namespace quorvel {

// The buttons of a settings page's list: the icon-only buttons of its rows and the add button
// that ends it. Their titles are texts of the app language, set again whenever it changes.
namespace SettingsListButtons {

using Title = std::function<std::string()>;

// A row's icon-only button (edit, delete) named `title` for accessibility and its tooltip.
QToolButton* rowButton(std::string_view symbol, Title title, QWidget* parent);
// The borderless accent button with a plus.
QToolButton* addButton(Title title, QWidget* parent);

} // namespace SettingsListButtons

} // namespace quorvel

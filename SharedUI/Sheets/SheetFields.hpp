#pragma once

#include <optional>
#include <string>

class QFrame;
class QLabel;
class QLineEdit;
class QWidget;

namespace quorvel {

// The fields that the edit sheets share: a one-line text field with a placeholder, and the
// error line under it (plain text, sub-headline, red ink), hidden while there is no error, and
// the one-point divider between a form's groups.
namespace SheetFields {

QLineEdit* nameField(const std::string& placeholder, QWidget* parent);
// A field's title: its prompt while it is empty, and the name a screen reader reads out for it.
void setTitle(QLineEdit& field, const std::string& title);
QLabel* errorLine(QWidget* parent);
void showError(QLabel& line, const std::optional<std::string>& error);
QFrame* divider(QWidget* parent);

} // namespace SheetFields

} // namespace quorvel

#include "SharedUI/Sheets/SheetFields.hpp"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>

#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"

namespace quorvel::SheetFields {

QLineEdit* nameField(const std::string& placeholder, QWidget* parent)
{
    auto* field = new QLineEdit(parent); // owned by the parent
    setTitle(*field, placeholder);
    field->setFont(QtFonts::font(TextStyle::body));
    return field;
}

void setTitle(QLineEdit& field, const std::string& title)
{
    field.setPlaceholderText(QString::fromStdString(title));
    field.setAccessibleName(field.placeholderText());
}

QLabel* errorLine(QWidget* parent)
{
    auto* line = new QLabel(parent); // owned by the parent
    line->setTextFormat(Qt::PlainText);
    line->setWordWrap(true);
    line->setFont(QtFonts::font(TextStyle::subheadline));
    QtTheme::setColor(*line, QPalette::WindowText, ColorToken::redInk);
    line->hide();
    return line;
}

void showError(QLabel& line, const std::optional<std::string>& error)
{
    line.setText(error ? QString::fromStdString(*error) : QString());
    line.setVisible(error.has_value());
}

QFrame* divider(QWidget* parent)
{
    auto* line = new QFrame(parent); // owned by the parent
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    QtTheme::setColor(*line, QPalette::WindowText, ColorToken::separator);
    return line;
}

} // namespace quorvel::SheetFields

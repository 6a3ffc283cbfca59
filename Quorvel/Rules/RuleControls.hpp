#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QComboBox>
#include <QFont>

#include "Quorvel/Rules/RuleChoice.hpp"
#include "SharedUI/Theme/ColorTable.hpp"
#include "SharedUI/Theme/TextStyle.hpp"

class QLabel;
class QToolButton;

// The small controls the rules tab builds its rows from.
namespace quorvel::RuleControls {

// The fixed-pitch font at the callout size (12 points): prompts and their tokens.
QFont promptFont();
// A label showing the text as plain text in the style or font and colour, wrapping.
QLabel* label(const std::string& text, TextStyle style, ColorToken ink = ColorToken::label);
QLabel* label(const std::string& text, const QFont& font, ColorToken ink = ColorToken::label);
// A borderless button with a symbol and a title beside it.
QToolButton* textButton(const std::string& title, std::string_view symbolName);
// The borderless minus-in-a-circle button that removes a trigger or a filter.
QToolButton* removeButton(const std::string& accessibleName, std::function<void()> action);

// A pop-up menu of the choices at its natural width, showing `current` (nothing when the value
// is none of them); choosing an entry, even the one shown, calls `chosen` with its value.
template <class T>
QComboBox* popUp(const std::vector<RuleChoice<T>>& choices, const T& current, std::function<void(const T&)> chosen)
{
    auto* box = new QComboBox; // owned by the layout it is added to
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    box->setFocusPolicy(Qt::TabFocus);
    for (const auto& choice : choices) {
        box->addItem(QString::fromStdString(choice.title));
        if (choice.value == current)
            box->setCurrentIndex(box->count() - 1);
    }
    if (std::ranges::none_of(choices, [&](const auto& choice) { return choice.value == current; }))
        box->setCurrentIndex(-1);
    QObject::connect(box, &QComboBox::activated, box, [choices, chosen = std::move(chosen)](int index) {
        if (index >= 0 && static_cast<std::size_t>(index) < choices.size())
            chosen(choices[static_cast<std::size_t>(index)].value);
    });
    return box;
}

} // namespace quorvel::RuleControls

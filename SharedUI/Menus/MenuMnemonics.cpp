#include "SharedUI/Menus/MenuMnemonics.hpp"

#include <optional>
#include <set>

namespace quorvel::MenuMnemonics {

namespace {

// Letters and digits that one key of a keyboard types in the layouts of their script; a
// syllable that an input method composes (Hangul, Kana, Han) is none.
bool isKeyLetter(QChar character)
{
    if (character.isDigit())
        return character.unicode() < 0x80;
    if (!character.isLetter())
        return false;
    const QChar::Script script = character.script();
    return script == QChar::Script_Latin || script == QChar::Script_Greek || script == QChar::Script_Cyrillic;
}

// Where in `text` the mnemonic goes: the first free letter that starts a word, else the first
// free letter.
std::optional<qsizetype> mnemonicIndex(const QString& text, const std::set<QChar>& taken)
{
    const auto isFree = [&](qsizetype index) { return isKeyLetter(text[index]) && !taken.contains(text[index].toUpper()); };
    for (qsizetype index = 0; index < text.size(); ++index) {
        if (isFree(index) && (index == 0 || !text[index - 1].isLetterOrNumber()))
            return index;
    }
    for (qsizetype index = 0; index < text.size(); ++index) {
        if (isFree(index))
            return index;
    }
    return std::nullopt;
}

QString escaped(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

std::vector<QString> titles(const std::vector<Title>& titles)
{
    std::set<QChar> taken;
    std::vector<QString> shown;
    shown.reserve(titles.size());
    for (const auto& title : titles) {
        const QString text = QString::fromStdString(title.text);
        if (const auto index = mnemonicIndex(text, taken)) {
            taken.insert(text[*index].toUpper());
            shown.push_back(escaped(text.left(*index)) + QLatin1Char('&') + escaped(text.mid(*index)));
            continue;
        }
        const QString english = QString::fromStdString(title.english);
        if (const auto index = mnemonicIndex(english, taken)) {
            const QChar letter = english[*index].toUpper();
            taken.insert(letter);
            shown.push_back(escaped(text) + QStringLiteral("(&") + letter + QLatin1Char(')'));
            continue;
        }
        shown.push_back(escaped(text));
    }
    return shown;
}

} // namespace quorvel::MenuMnemonics

#pragma once

#include <string>
#include <vector>

#include "ContextCore/Text/AppLanguage.hpp"

namespace quorvel {

// A user-visible text as the model library hands it out: a key of the string table
// "Localizable" with its arguments, resolved in the app language by whoever shows it, or a
// verbatim text (a product name, a provider's own message) shown as it stands. Arguments are
// texts themselves; numbers arrive as verbatim decimal texts.
class LocalizedText {
public:
    static LocalizedText key(std::string key, std::vector<LocalizedText> arguments = {});
    static LocalizedText verbatim(std::string text);

    bool isVerbatim() const { return verbatim_; }
    // The key, or the verbatim text.
    const std::string& text() const { return text_; }
    const std::vector<LocalizedText>& arguments() const { return arguments_; }
    bool isEmpty() const { return verbatim_ && text_.empty(); }

    // The text in the language: a key's text from the string table "Localizable" with its
    // arguments resolved and filled in; a verbatim text as it stands.
    std::string resolved(AppLanguage::Resolved language) const;

    friend bool operator==(const LocalizedText& a, const LocalizedText& b);

private:
    LocalizedText(std::string text, std::vector<LocalizedText> arguments, bool verbatim);

    std::string text_;
    std::vector<LocalizedText> arguments_;
    bool verbatim_;
};

} // namespace quorvel

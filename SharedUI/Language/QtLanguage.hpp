#pragma once

#include <functional>

#include "ContextCore/Text/AppLanguage.hpp"

class QObject;

namespace quorvel {

// The app language in effect in this process's windows. Applying another language makes its
// locale Qt's default (the formats of numbers and dates, in Qt's own controls too) and sets every
// text that follows the language anew, so that every open window of the program shows the new
// language at once, without a restart. A view follows it by setting its texts from the string
// table in a callback handed to follow(). Main thread only.
class QtLanguage {
public:
    QtLanguage() = delete;

    // English until a language is applied.
    static AppLanguage::Resolved language();
    // Does nothing when the language is already in effect.
    static void apply(AppLanguage::Resolved language);

    // Runs `retext` now and again after every change of the language, for as long as `owner`
    // lives. `retext` may touch `owner` and what `owner` owns.
    static void follow(QObject& owner, std::function<void()> retext);
    // The same without the first call, for a view that has just set its texts.
    static void followChanges(QObject& owner, std::function<void()> retext);
};

} // namespace quorvel

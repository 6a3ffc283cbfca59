#pragma once

#include <string>
#include <vector>

#include <QString>

namespace quorvel {

// The titles of a menu bar's menus, each with the letter that opens it with Alt (its "&"
// mnemonic), chosen as on the desktop's other menu bars: the first letter of a word that no
// menu before it took, else any other letter of its title. A title with no letter a single key
// types (Korean, say) keeps its text and takes its English title's letter in brackets after it,
// "파일(&F)". An "&" of a text is doubled, so it shows as it is.
namespace MenuMnemonics {

struct Title {
    std::string text; // in the app language
    std::string english; // the same title in English
};

// One text per title, in their order.
std::vector<QString> titles(const std::vector<Title>& titles);

} // namespace MenuMnemonics

} // namespace quorvel

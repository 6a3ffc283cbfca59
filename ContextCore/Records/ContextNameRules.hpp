#pragma once

#include <string>
#include <vector>

namespace quorvel {

// Which name a context keeps when the models propose another one.
namespace ContextNameRules {

// A name together with whether the user chose it.
struct Name {
    std::string name;
    bool isSetByUser = false;

    friend bool operator==(const Name&, const Name&) = default;
};

// The name of a context that absorbs others: a user-chosen current name stays; otherwise the
// first user-chosen name among the absorbed ones (in the given order) wins; otherwise a
// non-empty suggestion, not user-chosen; otherwise the current name.
Name chooseName(const Name& current, const std::vector<Name>& absorbed, const std::string& suggestion);

// A model's suggestion replaces a name the user did not choose, unless it is empty. The
// set-by-user flag never changes.
Name applySuggestion(const Name& current, const std::string& suggestion);

} // namespace ContextNameRules

} // namespace quorvel

#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quorvel {

// What the line under the composer says of the texts that came back into its draft.
enum class NoteDraftLine {
    none,
    notAdded, // the store refused the last note sent
    noteGone, // a note was deleted elsewhere before its edit was stored
};

// The key of the line's text; none for `none`.
std::optional<std::string> textKey(NoteDraftLine line);

// The draft with texts that come back into it ahead of what it holds, in their order, each once:
// a text the draft holds already as whole paragraphs is not added again.
std::string draftWith(const std::vector<std::string>& texts, std::string draft);

} // namespace quorvel

#pragma once

#include <memory>

#include <QString>

class QMimeData;
class QTextCursor;

namespace quorvel {

// What copying part of a rendered note puts on the clipboard: the note as it reads, never its
// Markdown. Task boxes become "☑" or "☐", line breaks and paragraph ends line feeds; the rich
// copy is HTML of the selected text with its fonts (code stays monospaced) and without the boxes
// of code blocks, quotes and rules.
namespace ContextNoteCopy {

// Plain text and HTML of the cursor's selection; none when nothing is selected.
std::unique_ptr<QMimeData> mimeData(const QTextCursor& selection);
QString plainText(const QTextCursor& selection);

} // namespace ContextNoteCopy
} // namespace quorvel

#pragma once

namespace quorvel {

// The inspector's two note editing areas, as its keyboard focus names them.
enum class ContextNoteField {
    draft, // the composer's area
    edit, // the area of the note being edited in the list
};

} // namespace quorvel

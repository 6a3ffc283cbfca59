#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// A text as a list of user-perceived characters (extended grapheme clusters), the unit in which
// the note Markdown scanner counts and compares. Characters are kept as offsets into one UTF-8
// string, so a multi-megabyte line costs a few bytes per character.
class NoteCharacters {
public:
    NoteCharacters() = default;
    // Ill-formed UTF-8 reads as U+FFFD.
    explicit NoteCharacters(std::string_view text);

    std::size_t size() const { return keys_.size(); }
    bool empty() const { return keys_.empty(); }

    // The character's code point when the character is that code point alone; a value that
    // equals no code point when it is made of several, so "e\u0301" never compares equal to 'e'.
    char32_t operator[](std::size_t index) const { return keys_[index]; }
    // Whether the character's first code point is white space (Unicode White_Space).
    bool isWhitespace(std::size_t index) const;

    const std::string& text() const { return text_; }
    // The UTF-8 text of the characters in [from, to).
    std::string_view text(std::size_t from, std::size_t to) const;
    // Appends the UTF-8 text of one character.
    void appendCharacter(std::size_t index, std::string& text) const;

    // The characters in [from, to) as a list of their own.
    NoteCharacters slice(std::size_t from, std::size_t to) const;
    // These join lists as they are, without segmenting the text again: callers join only where
    // a character boundary stays one (at line feeds, before a marker).
    // The list with an ASCII character inserted before the character at `index`.
    NoteCharacters inserting(std::size_t index, char asciiCharacter) const;
    void append(const NoteCharacters& other);
    void append(char asciiCharacter);

private:
    static constexpr char32_t compound = 0x80000000; // marks a character of several code points

    std::string text_;
    std::vector<char32_t> keys_; // the first code point, with `compound` set for several
    std::vector<std::size_t> starts_ { 0 }; // where each character starts; ends with the text's size
};

} // namespace quorvel

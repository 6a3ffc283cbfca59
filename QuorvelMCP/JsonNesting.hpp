#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvel {

// Follows the brackets, strings and member names of JSON text fed in pieces, without reading its
// values: tells whether the text so far is one object or array that closes where it ends (blanks
// after it aside), and how many members of its top object are named "id". So the last member of
// the text's object can be told from that of an object inside it whose end is the text's end,
// and an id read from part of the text from one that a later member would replace, in a text
// too long to be parsed.
class JsonNesting {
public:
    void feed(std::string_view text);
    bool isClosed() const { return closed_ && !broken_; }
    // Members named "id" of the top object so far, escaped names ("\u0069d") too.
    std::size_t topLevelIDs() const { return topLevelIDs_; }

private:
    void endName();

    std::size_t depth_ = 0;
    bool inString_ = false;
    bool escaped_ = false; // the byte before was a backslash inside a string
    bool closed_ = false; // the outermost bracket has closed
    bool broken_ = false; // a closing bracket without its opening one, or anything but blanks after the close
    bool inObject_ = false; // the outermost bracket is a brace
    bool nameNext_ = false; // the next string at the top is a member's name
    bool inName_ = false; // the string is a member name of the top object
    std::string name_; // its bytes as written, as far as an "id" may reach
    std::size_t topLevelIDs_ = 0;
};

} // namespace quorvel

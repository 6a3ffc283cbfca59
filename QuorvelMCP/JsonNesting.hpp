#pragma once

#include <cstddef>
#include <string_view>

namespace quorvel {

// Follows the brackets and strings of JSON text fed in pieces, without reading its values: tells
// whether the text so far is one object or array that closes where it ends (blanks after it
// aside). So the last member of the text's object can be told from that of an object inside it
// whose end is the text's end, in a text too long to be parsed.
class JsonNesting {
public:
    void feed(std::string_view text);
    bool isClosed() const { return closed_ && !broken_; }

private:
    std::size_t depth_ = 0;
    bool inString_ = false;
    bool escaped_ = false; // the byte before was a backslash inside a string
    bool closed_ = false; // the outermost bracket has closed
    bool broken_ = false; // a closing bracket without its opening one, or anything but blanks after the close
};

} // namespace quorvel

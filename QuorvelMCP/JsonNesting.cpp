#include "QuorvelMCP/JsonNesting.hpp"

namespace quorvel {

void JsonNesting::feed(std::string_view text)
{
    for (const char byte : text) {
        if (inString_) {
            if (escaped_)
                escaped_ = false;
            else if (byte == '\\')
                escaped_ = true;
            else if (byte == '"')
                inString_ = false;
            continue;
        }
        if (byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n')
            continue;
        if (closed_) {
            broken_ = true;
            continue;
        }
        switch (byte) {
        case '"':
            inString_ = true;
            break;
        case '{':
        case '[':
            ++depth_;
            break;
        case '}':
        case ']':
            if (depth_ == 0)
                broken_ = true;
            else if (--depth_ == 0)
                closed_ = true;
            break;
        default:
            if (depth_ == 0)
                broken_ = true; // a bare value: no object or array
            break;
        }
    }
}

} // namespace quorvel

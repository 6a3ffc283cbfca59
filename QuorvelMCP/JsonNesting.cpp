#include "QuorvelMCP/JsonNesting.hpp"

#include "Foundation/Json.hpp"

namespace quorvel {
namespace {

// The longest way to write the name "id": both letters escaped ("\u0069\u0064").
constexpr std::size_t longestID = 12;

bool isID(std::string_view written)
{
    if (written == "id")
        return true;
    if (written.size() > longestID || written.find('\\') == std::string_view::npos)
        return false;
    try {
        return parseJson("\"" + std::string(written) + "\"") == "id";
    } catch (const JsonError&) {
        return false;
    }
}

} // namespace

void JsonNesting::feed(std::string_view text)
{
    for (const char byte : text) {
        if (inString_) {
            const bool ends = !escaped_ && byte == '"';
            if (escaped_)
                escaped_ = false;
            else if (byte == '\\')
                escaped_ = true;
            if (ends) {
                inString_ = false;
                endName();
            } else if (inName_ && name_.size() <= longestID) {
                name_.push_back(byte);
            }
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
            inName_ = depth_ == 1 && inObject_ && nameNext_;
            nameNext_ = false;
            break;
        case '{':
        case '[':
            if (depth_ == 0) {
                inObject_ = byte == '{';
                nameNext_ = inObject_;
            }
            ++depth_;
            break;
        case '}':
        case ']':
            if (depth_ == 0)
                broken_ = true;
            else if (--depth_ == 0)
                closed_ = true;
            break;
        case ',':
            nameNext_ = depth_ == 1 && inObject_;
            break;
        default:
            if (depth_ == 0)
                broken_ = true; // a bare value: no object or array
            break;
        }
    }
}

void JsonNesting::endName()
{
    if (inName_ && isID(name_))
        ++topLevelIDs_;
    inName_ = false;
    name_.clear();
}

} // namespace quorvel

#include "ContextCore/Notes/NoteCharacters.hpp"

#include "Foundation/Text.hpp"
#include "Foundation/Utf8.hpp"

namespace quorvel {

NoteCharacters::NoteCharacters(std::string_view text)
    : text_(validUtf8(text))
{
    std::vector<std::size_t> ends = graphemeClusterEnds(text_);
    keys_.reserve(ends.size());
    std::size_t start = 0;
    for (const std::size_t end : ends) {
        std::size_t offset = start;
        const char32_t first = nextCodePoint(text_, offset);
        keys_.push_back(offset == end ? first : first | compound);
        start = end;
    }
    ends.insert(ends.begin(), 0);
    starts_ = std::move(ends);
}

bool NoteCharacters::isWhitespace(std::size_t index) const
{
    return quorvel::isWhitespace(keys_[index] & ~compound);
}

std::string_view NoteCharacters::text(std::size_t from, std::size_t to) const
{
    return std::string_view(text_).substr(starts_[from], starts_[to] - starts_[from]);
}

void NoteCharacters::appendCharacter(std::size_t index, std::string& text) const
{
    if (keys_[index] < 0x80)
        text += static_cast<char>(keys_[index]);
    else
        text.append(text_, starts_[index], starts_[index + 1] - starts_[index]);
}

NoteCharacters NoteCharacters::slice(std::size_t from, std::size_t to) const
{
    NoteCharacters slice;
    slice.text_ = text(from, to);
    slice.keys_.assign(
        keys_.begin() + static_cast<std::ptrdiff_t>(from), keys_.begin() + static_cast<std::ptrdiff_t>(to));
    slice.starts_.reserve(to - from + 1);
    for (std::size_t index = from + 1; index <= to; ++index)
        slice.starts_.push_back(starts_[index] - starts_[from]);
    return slice;
}

NoteCharacters NoteCharacters::inserting(std::size_t index, char asciiCharacter) const
{
    NoteCharacters result = slice(0, index);
    result.append(asciiCharacter);
    result.append(slice(index, size()));
    return result;
}

void NoteCharacters::append(const NoteCharacters& other)
{
    const std::size_t base = text_.size();
    text_ += other.text_;
    keys_.insert(keys_.end(), other.keys_.begin(), other.keys_.end());
    for (std::size_t index = 1; index < other.starts_.size(); ++index)
        starts_.push_back(base + other.starts_[index]);
}

void NoteCharacters::append(char asciiCharacter)
{
    text_ += asciiCharacter;
    keys_.push_back(static_cast<char32_t>(static_cast<unsigned char>(asciiCharacter)));
    starts_.push_back(text_.size());
}

} // namespace quorvel

// Note texts come from users, agents and the phone: any bytes must turn into blocks without a
// crash, and the blocks must keep the promises the renderer relies on.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "ContextCore/Notes/ContextNoteMarkdown.hpp"
#include "ContextCore/Notes/ContextNoteRules.hpp"
#include "Foundation/Utf8.hpp"
#include "tests/fuzz/FuzzRequire.hpp"

namespace {

using namespace quorvel;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ContextNoteRules::normalizedText(text);
    ContextNoteMarkdown::preprocessed(text);

    const auto blocks = ContextNoteMarkdown::blocks(text);
    ContextNoteMarkdown::isPlain(blocks, text);
    for (std::size_t index = 0; index < blocks.size(); ++index) {
        const ContextNoteBlock& block = blocks[index];
        require((index == 0) == (block.spacing == ContextNoteBlock::Spacing::none));
        require(block.depth >= 0);
        for (const auto& run : block.text.runs()) {
            require(!run.text.empty() && isValidUtf8(run.text));
            if (run.link) {
                const std::string_view link = *run.link;
                require(std::any_of(ContextNoteMarkdown::linkSchemes.begin(), ContextNoteMarkdown::linkSchemes.end(),
                    [&](std::string_view scheme) {
                        return link.size() > scheme.size() && link[scheme.size()] == ':';
                    }));
                require(std::none_of(link.begin(), link.end(), [](char byte) {
                    return static_cast<unsigned char>(byte) <= 0x20 || static_cast<unsigned char>(byte) >= 0x7F;
                }));
            }
        }
    }
    return 0;
}

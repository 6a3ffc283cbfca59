// Note blocks: the note text, rewritten by the line scanner, parsed by cmark-gfm, and its tree
// turned into display blocks.

#include "ContextCore/Notes/ContextNoteMarkdown.hpp"

#include "Foundation/Text.hpp"
#include "Foundation/Utf8.hpp"

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

namespace quorvel::ContextNoteMarkdown {
namespace {

// ---- Text preparation ----

std::string replacingCarriageReturnLineFeeds(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (text[index] == '\r' && index + 1 < text.size() && text[index + 1] == '\n')
            continue;
        result += text[index];
    }
    return result;
}

// The text as the parser reads it. The parser ends lines at a lone carriage return too and skips
// a byte order mark at the very start; the scan is given the same lines, so that both agree on
// where quotes and lists begin.
std::string parserLines(std::string_view normalized)
{
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    if (normalized.starts_with(byteOrderMark))
        normalized.remove_prefix(byteOrderMark.size());
    std::string lines(normalized);
    std::replace(lines.begin(), lines.end(), '\r', '\n');
    return lines;
}

// ---- cmark-gfm ----

struct ParserDeleter {
    void operator()(cmark_parser* parser) const { cmark_parser_free(parser); }
};
struct NodeDeleter {
    void operator()(cmark_node* node) const { cmark_node_free(node); }
};
struct IteratorDeleter {
    void operator()(cmark_iter* iterator) const { cmark_iter_free(iterator); }
};

cmark_syntax_extension* strikethroughExtension()
{
    // Registering the extensions is not thread-safe; finding one afterwards only reads.
    static cmark_syntax_extension* const extension = [] {
        cmark_gfm_core_extensions_ensure_registered();
        return cmark_find_syntax_extension("strikethrough");
    }();
    return extension;
}

// CommonMark with strikethrough. Raw HTML nodes are read as literal text (never rendered).
std::unique_ptr<cmark_node, NodeDeleter> parsedDocument(std::string_view markdown)
{
    const std::unique_ptr<cmark_parser, ParserDeleter> parser(cmark_parser_new(CMARK_OPT_DEFAULT));
    cmark_parser_attach_syntax_extension(parser.get(), strikethroughExtension());
    cmark_parser_feed(parser.get(), markdown.data(), markdown.size());
    return std::unique_ptr<cmark_node, NodeDeleter>(cmark_parser_finish(parser.get()));
}

std::string_view literal(cmark_node* node)
{
    const char* text = cmark_node_get_literal(node);
    return text ? std::string_view(text) : std::string_view();
}

bool isStrikethrough(cmark_node* node)
{
    const char* type = cmark_node_get_type_string(node);
    return type && std::string_view(type) == "strikethrough";
}

bool isUrlByte(unsigned char byte)
{
    return byte > 0x20 && byte < 0x7F
        && std::string_view("\"<>\\^`{|}").find(static_cast<char>(byte)) == std::string_view::npos;
}

// A link destination as a URL: bytes a URL cannot hold (spaces, controls, non-ASCII) are
// percent-encoded.
std::string linkTarget(std::string_view destination)
{
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    std::string url;
    for (const char byte : destination) {
        const auto value = static_cast<unsigned char>(byte);
        if (isUrlByte(value)) {
            url += byte;
        } else {
            url += '%';
            url += hexDigits[value >> 4];
            url += hexDigits[value & 0xF];
        }
    }
    return url;
}

// The URL's scheme lower-cased, empty when it has none.
std::string scheme(std::string_view url)
{
    const auto isLetter = [](char byte) { return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z'); };
    if (url.empty() || !isLetter(url.front()))
        return {};
    std::string name;
    for (const char byte : url) {
        if (byte == ':')
            return name;
        if (!isLetter(byte) && !(byte >= '0' && byte <= '9') && byte != '+' && byte != '-' && byte != '.')
            return {};
        name += static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte - 'A' + 'a' : byte);
    }
    return {};
}

// ---- From the tree to blocks ----

// A block of the parsed tree with the identity it was given.
struct Component {
    enum class Kind { blockQuote, orderedList, unorderedList, listItem, heading, codeBlock, thematicBreak, paragraph };
    Kind kind;
    std::int64_t identity;
    std::int64_t number = 0; // a list's start, an item's ordinal, a heading's level
    std::int64_t items = 0; // of a list: the items met so far

    bool isList() const { return kind == Kind::orderedList || kind == Kind::unorderedList; }
};

// Builds the blocks of one parse, one leaf block (or empty list item) at a time.
class BlockBuilder {
public:
    // A leaf block with the containers around it, outermost first. Without a leaf it is the
    // empty content of a list item.
    void add(const std::optional<Component>& leaf, const std::vector<Component>& containers, NoteAttributedText text)
    {
        const bool isQuote = std::any_of(containers.begin(), containers.end(),
            [](const Component& container) { return container.kind == Component::Kind::blockQuote; });
        const auto outermostList = std::find_if(
            containers.begin(), containers.end(), [](const Component& container) { return container.isList(); });
        const std::optional<std::int64_t> topList
            = outermostList == containers.end() ? std::nullopt : std::optional(outermostList->identity);
        std::optional<std::int64_t> listKey;
        std::optional<ContextNoteBlock::Marker> marker;
        int depth = 0;

        // Markers, outermost item first. An item whose first content is another list gets a block
        // of its own that carries only its marker.
        std::size_t innermostItem = containers.size();
        for (std::size_t index = containers.size(); index-- > 0;) {
            if (containers[index].kind == Component::Kind::listItem) {
                innermostItem = index;
                break;
            }
        }
        for (std::size_t index = 0; index < containers.size(); ++index) {
            const Component& container = containers[index];
            if (container.isList())
                ++depth;
            if (container.kind != Component::Kind::listItem || !seenItems_.insert(container.identity).second)
                continue;
            const Component& list = containers[index - 1]; // an item always sits in a list
            const ContextNoteBlock::Marker itemMarker = list.kind == Component::Kind::orderedList
                ? ContextNoteBlock::Marker(ContextNoteBlock::Number { container.number })
                : ContextNoteBlock::Marker(ContextNoteBlock::Bullet {});
            if (index == innermostItem) {
                marker = itemMarker;
                continue;
            }
            ContextNoteBlock markerOnly;
            markerOnly.id = container.identity;
            markerOnly.depth = depth;
            markerOnly.marker = itemMarker;
            markerOnly.isQuote = isQuote;
            emit(std::move(markerOnly), list.identity, false, topList);
        }
        if (innermostItem < containers.size())
            listKey = containers[innermostItem - 1].identity;

        ContextNoteBlock block;
        block.depth = depth;
        block.marker = marker;
        block.isQuote = isQuote;
        if (!leaf) {
            block.id = nextAnonymousID_--;
            block.text = NoteAttributedText(trimmingTrailingNewlines(text.string()));
        } else {
            block.id = leaf->identity;
            switch (leaf->kind) {
            case Component::Kind::heading:
                block.kind = ContextNoteBlock::Heading { static_cast<int>(leaf->number) };
                block.text = cleanedInline(text);
                break;
            case Component::Kind::codeBlock:
                block.kind = ContextNoteBlock::Code {};
                block.text = NoteAttributedText(trimmingTrailingNewlines(text.string()));
                break;
            case Component::Kind::thematicBreak:
                block.kind = ContextNoteBlock::Rule {};
                block.text = std::move(text);
                break;
            default:
                block.text = cleanedInline(text);
                if (block.marker && std::holds_alternative<ContextNoteBlock::Bullet>(*block.marker))
                    makeTask(block);
                break;
            }
        }
        const bool isHeading = std::holds_alternative<ContextNoteBlock::Heading>(block.kind);
        emit(std::move(block), listKey, isHeading, topList);
    }

    std::vector<ContextNoteBlock> blocks() &&
    {
        // Every block of an ordered list learns the widest number marker of that list.
        std::map<std::int64_t, std::string> widest;
        for (std::size_t index = 0; index < blocks_.size(); ++index) {
            const auto& marker = blocks_[index].marker;
            if (!listKeys_[index] || !marker || !std::holds_alternative<ContextNoteBlock::Number>(*marker))
                continue;
            std::string text = std::to_string(std::get<ContextNoteBlock::Number>(*marker).ordinal) + ".";
            auto [entry, added] = widest.try_emplace(*listKeys_[index], text);
            if (!added && text.size() > entry->second.size())
                entry->second = std::move(text);
        }
        for (std::size_t index = 0; index < blocks_.size(); ++index) {
            if (!listKeys_[index])
                continue;
            if (const auto entry = widest.find(*listKeys_[index]); entry != widest.end())
                blocks_[index].widestMarker = entry->second;
        }
        return std::move(blocks_);
    }

private:
    // A bullet item whose text starts with "[ ] ", "[x] " or "[X] " is a task.
    static void makeTask(ContextNoteBlock& block)
    {
        const auto& runs = block.text.runs();
        if (runs.empty() || runs.front().has(InlineStyle::code))
            return;
        const std::string start = graphemePrefix(block.text.string(), 4);
        if (start != "[ ] " && start != "[x] " && start != "[X] ")
            return;
        block.marker = ContextNoteBlock::Task { start != "[ ] " };
        block.text = block.text.droppingPrefix(start.size());
    }

    void emit(ContextNoteBlock block, std::optional<std::int64_t> listKey, bool isHeading,
        std::optional<std::int64_t> topList)
    {
        if (blocks_.empty())
            block.spacing = ContextNoteBlock::Spacing::none;
        else if (previousWasHeading_ || (topList && topList == previousTopList_))
            block.spacing = ContextNoteBlock::Spacing::tight;
        else
            block.spacing = ContextNoteBlock::Spacing::regular;
        previousWasHeading_ = isHeading;
        previousTopList_ = topList;
        blocks_.push_back(std::move(block));
        listKeys_.push_back(listKey);
    }

    std::set<std::int64_t> seenItems_;
    std::int64_t nextAnonymousID_ = -1;
    bool previousWasHeading_ = false;
    std::optional<std::int64_t> previousTopList_;
    std::vector<ContextNoteBlock> blocks_;
    std::vector<std::optional<std::int64_t>> listKeys_; // the list holding each block's item
};

// Walks the tree without recursion, so that deep nesting costs no stack.
std::vector<ContextNoteBlock> blocksOfDocument(cmark_node* document)
{
    BlockBuilder builder;
    std::vector<Component> containers;
    std::int64_t nextIdentity = 1;

    // The leaf block being read, with its inline content.
    std::optional<Component> leaf;
    NoteAttributedText text;
    int emphasized = 0;
    int strong = 0;
    int struckThrough = 0;
    std::vector<std::string> links;

    const auto styles = [&](InlineStyle extra) {
        std::uint32_t bits = static_cast<std::uint32_t>(extra);
        if (emphasized > 0)
            bits |= static_cast<std::uint32_t>(InlineStyle::emphasized);
        if (strong > 0)
            bits |= static_cast<std::uint32_t>(InlineStyle::stronglyEmphasized);
        if (struckThrough > 0)
            bits |= static_cast<std::uint32_t>(InlineStyle::strikethrough);
        return bits;
    };
    const auto appendInline = [&](std::string_view characters, std::uint32_t bits) {
        text.append(characters, bits, links.empty() ? std::nullopt : std::optional(links.back()));
    };
    const auto addLeaf = [&](Component::Kind kind, std::int64_t number, NoteAttributedText leafText) {
        builder.add(Component { kind, nextIdentity++, number }, containers, std::move(leafText));
    };

    const std::unique_ptr<cmark_iter, IteratorDeleter> iterator(cmark_iter_new(document));
    for (cmark_event_type event; (event = cmark_iter_next(iterator.get())) != CMARK_EVENT_DONE;) {
        cmark_node* node = cmark_iter_get_node(iterator.get());
        const bool enters = event == CMARK_EVENT_ENTER;
        const int change = enters ? 1 : -1;
        switch (cmark_node_get_type(node)) {
        case CMARK_NODE_BLOCK_QUOTE:
            if (enters)
                containers.push_back({ Component::Kind::blockQuote, nextIdentity++ });
            else
                containers.pop_back();
            break;
        case CMARK_NODE_LIST:
            if (enters) {
                const bool ordered = cmark_node_get_list_type(node) == CMARK_ORDERED_LIST;
                containers.push_back({ ordered ? Component::Kind::orderedList : Component::Kind::unorderedList,
                    nextIdentity++, cmark_node_get_list_start(node) });
            } else {
                containers.pop_back();
            }
            break;
        case CMARK_NODE_ITEM:
            if (enters) {
                Component& list = containers.back();
                containers.push_back({ Component::Kind::listItem, nextIdentity++, list.number + list.items++ });
                if (!cmark_node_first_child(node))
                    builder.add(std::nullopt, containers, NoteAttributedText());
            } else {
                containers.pop_back();
            }
            break;
        case CMARK_NODE_PARAGRAPH:
        case CMARK_NODE_HEADING:
            if (enters) {
                const bool isHeading = cmark_node_get_type(node) == CMARK_NODE_HEADING;
                leaf = Component { isHeading ? Component::Kind::heading : Component::Kind::paragraph, nextIdentity++,
                    isHeading ? cmark_node_get_heading_level(node) : 0 };
                text = NoteAttributedText();
            } else if (leaf) {
                builder.add(*leaf, containers, std::move(text));
                leaf.reset();
            }
            break;
        case CMARK_NODE_CODE_BLOCK:
            addLeaf(Component::Kind::codeBlock, 0, NoteAttributedText(literal(node)));
            break;
        case CMARK_NODE_THEMATIC_BREAK:
            addLeaf(Component::Kind::thematicBreak, 0, NoteAttributedText());
            break;
        case CMARK_NODE_HTML_BLOCK: {
            // Raw HTML is shown as the characters it was written with.
            NoteAttributedText html;
            html.append(trimmingTrailingNewlines(literal(node)), static_cast<std::uint32_t>(InlineStyle::blockHTML));
            addLeaf(Component::Kind::paragraph, 0, std::move(html));
            break;
        }
        case CMARK_NODE_TEXT:
            appendInline(literal(node), styles(InlineStyle {}));
            break;
        case CMARK_NODE_SOFTBREAK:
            appendInline("\n", styles(InlineStyle::softBreak));
            break;
        case CMARK_NODE_LINEBREAK:
            appendInline("\n", styles(InlineStyle::lineBreak));
            break;
        case CMARK_NODE_CODE:
            appendInline(literal(node), styles(InlineStyle::code));
            break;
        case CMARK_NODE_HTML_INLINE:
            appendInline(literal(node), styles(InlineStyle::inlineHTML));
            break;
        case CMARK_NODE_EMPH:
            emphasized += change;
            break;
        case CMARK_NODE_STRONG:
            strong += change;
            break;
        case CMARK_NODE_LINK:
            if (enters) {
                const char* url = cmark_node_get_url(node);
                links.push_back(linkTarget(url ? url : ""));
            } else {
                links.pop_back();
            }
            break;
        default:
            if (isStrikethrough(node))
                struckThrough += change;
            break; // the document, and images, whose description stays as text
        }
    }
    return std::move(builder).blocks();
}

ContextNoteBlock unparsedBlock(std::string text)
{
    ContextNoteBlock block;
    block.text = NoteAttributedText(text);
    return block;
}

} // namespace

std::vector<ContextNoteBlock> blocks(std::string_view text)
{
    std::string normalized = replacingCarriageReturnLineFeeds(validUtf8(text));
    if (normalized.size() > maxParsedLength)
        return { unparsedBlock(std::move(normalized)) };
    const auto document = parsedDocument(preprocessed(parserLines(normalized)));
    return blocksOfDocument(document.get());
}

bool isPlain(const std::vector<ContextNoteBlock>& blocks, std::string_view text)
{
    if (blocks.empty())
        return false;
    for (const ContextNoteBlock& block : blocks) {
        if (!std::holds_alternative<ContextNoteBlock::Paragraph>(block.kind) || block.depth != 0 || block.marker
            || block.isQuote)
            return false;
        for (const auto& run : block.text.runs()) {
            if (run.link || run.styles != 0)
                return false;
        }
    }

    std::string expected;
    const std::string normalized = replacingCarriageReturnLineFeeds(validUtf8(text));
    for (std::size_t start = 0;;) {
        const std::size_t end = normalized.find('\n', start);
        const std::string_view piece
            = std::string_view(normalized).substr(start, end == std::string::npos ? std::string::npos : end - start);
        const NoteCharacters characters(piece);
        bool isBlankPiece = true;
        for (std::size_t index = 0; index < characters.size() && isBlankPiece; ++index)
            isBlankPiece = characters.isWhitespace(index);
        if (!isBlankPiece) {
            if (!expected.empty())
                expected += '\n';
            expected += piece;
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }

    std::string blockText;
    for (std::size_t index = 0; index < blocks.size(); ++index) {
        if (index > 0)
            blockText += '\n';
        blockText += blocks[index].text.string();
    }
    return blockText == expected;
}

bool isPlain(std::string_view text)
{
    return isPlain(blocks(text), text);
}

NoteAttributedText cleanedInline(const NoteAttributedText& text)
{
    constexpr auto breaks
        = static_cast<std::uint32_t>(InlineStyle::softBreak) | static_cast<std::uint32_t>(InlineStyle::lineBreak);
    NoteAttributedText cleaned;
    for (const auto& run : text.runs()) {
        if ((run.styles & breaks) != 0) {
            cleaned.append("\n");
            continue;
        }
        const bool keepsLink
            = run.link && std::find(linkSchemes.begin(), linkSchemes.end(), scheme(*run.link)) != linkSchemes.end();
        cleaned.append(run.text, run.styles, keepsLink ? run.link : std::nullopt);
    }
    return cleaned;
}

std::string trimmingTrailingNewlines(std::string_view text)
{
    // "\r\n" is one character, not a line feed.
    while (text.ends_with('\n') && !text.ends_with("\r\n"))
        text.remove_suffix(1);
    return std::string(text);
}

} // namespace quorvel::ContextNoteMarkdown

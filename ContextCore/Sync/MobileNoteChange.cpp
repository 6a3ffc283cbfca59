#include "ContextCore/Sync/MobileNoteChange.hpp"

#include "ContextCore/Notes/ContextNoteRules.hpp"
#include "Foundation/Json.hpp"
#include "Foundation/Text.hpp"

namespace quorvel {

namespace {

// Texts compare up to canonical equivalence.
bool canonicallyEqual(std::string_view first, std::string_view second)
{
    return first == second || nfc(first) == nfc(second);
}

} // namespace

MobileNoteChange::Decoded MobileNoteChange::decode(std::string_view body, const SyncCipher& cipher)
{
    const auto json = parseJson(body);
    struct Item {
        std::int64_t noteId;
        std::int64_t contextId;
        std::string kind;
        std::optional<std::string> text;
        std::optional<std::int64_t> createdAt;
        std::int64_t requestedAt;
    };
    std::vector<Item> items;
    for (const auto& element : JsonObjectReader(json).array("changes")) {
        const JsonObjectReader item(element, "changes[]");
        items.push_back({item.int64("noteId"), item.int64("contextId"), item.string("kind"), item.optionalString("text"),
            item.optionalInt64("createdAt"), item.int64("requestedAt")});
    }

    Decoded decoded;
    for (auto& item : items) {
        const auto kind = fromRawValue<Kind>(item.kind);
        if (!kind)
            continue;
        if (item.text) {
            try {
                item.text = cipher.open(*item.text);
            } catch (const CipherFailure&) {
                decoded.unopenable.push_back({item.noteId, item.requestedAt});
                continue;
            }
        }
        decoded.changes.push_back(
            {item.noteId, item.contextId, *kind, std::move(item.text), item.createdAt, item.requestedAt});
    }
    return decoded;
}

MobileNoteChange::Effect MobileNoteChange::effect(
    bool isImported, const std::optional<std::string>& currentText, bool contextExists) const
{
    const auto normalized = text ? ContextNoteRules::normalizedText(*text) : std::nullopt;
    switch (kind) {
    case Kind::created:
        if (!normalized || !createdAt)
            return {Effect::None {}};
        if (currentText) {
            if (canonicallyEqual(*currentText, *normalized))
                return {Effect::None {}};
            return {Effect::SetText {*normalized}};
        }
        if (isImported || !contextExists)
            return {Effect::None {}};
        return {Effect::Insert {*normalized, *createdAt}};
    case Kind::updated:
        if (!normalized || !currentText || canonicallyEqual(*currentText, *normalized))
            return {Effect::None {}};
        return {Effect::SetText {*normalized}};
    case Kind::deleted:
        if (currentText)
            return {Effect::Delete {}};
        return {Effect::None {}};
    }
    return {Effect::None {}};
}

bool MobileNoteChange::isCompleteCreation() const
{
    return kind == Kind::created && text && ContextNoteRules::normalizedText(*text) && createdAt;
}

std::string MobileNoteChange::importKey() const { return std::to_string(noteId) + ":" + std::to_string(requestedAt); }

} // namespace quorvel

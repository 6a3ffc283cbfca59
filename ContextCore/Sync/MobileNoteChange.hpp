#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ContextCore/Sync/SyncCipher.hpp"
#include "Foundation/RawValue.hpp"

namespace quorvel {

// A request from the phone to create, edit or delete a note ({"changes": [...]}). Notes made on
// the phone have negative ids, which the local note keeps.
struct MobileNoteChange {
    enum class Kind { created, updated, deleted };
    friend constexpr auto rawValueTable(Kind)
    {
        return std::to_array<RawValueCase<Kind>>(
            {{Kind::created, "created"}, {Kind::updated, "updated"}, {Kind::deleted, "deleted"}});
    }

    std::int64_t noteId = 0;
    std::int64_t contextId = 0;
    Kind kind = Kind::created;
    std::optional<std::string> text; // opened from its sealed text
    std::optional<std::int64_t> createdAt; // Unix milliseconds, stored as the note's created_at
    std::int64_t requestedAt = 0; // as the server sent it, never converted

    // A note request whose text does not open with this Mac's key.
    struct Unopenable {
        std::int64_t noteId = 0;
        std::int64_t requestedAt = 0;

        friend bool operator==(const Unopenable&, const Unopenable&) = default;
    };

    struct Decoded {
        std::vector<MobileNoteChange> changes; // in body order
        std::vector<Unopenable> unopenable;
    };
    // Requests of an unknown kind are dropped. Throws JsonError for a body that is not JSON,
    // lacks a required key or has a value of the wrong kind.
    static Decoded decode(std::string_view body, const SyncCipher& cipher);

    // What a request does to the local note.
    struct Effect {
        struct Insert {
            std::string text;
            std::int64_t createdAt = 0;
            friend bool operator==(const Insert&, const Insert&) = default;
        };
        struct SetText {
            std::string text;
            friend bool operator==(const SetText&, const SetText&) = default;
        };
        struct Delete {
            friend bool operator==(const Delete&, const Delete&) = default;
        };
        struct None {
            friend bool operator==(const None&, const None&) = default;
        };

        std::variant<Insert, SetText, Delete, None> value;

        friend bool operator==(const Effect&, const Effect&) = default;
    };

    // `isImported`: the note id was created from the phone before; `currentText`: the local
    // note's text, nothing when there is no local note with this id; `contextExists`: the
    // context the request names (resolved through merges) exists.
    Effect effect(bool isImported, const std::optional<std::string>& currentText, bool contextExists) const;

    // A creation with a non-blank text and a creation time.
    bool isCompleteCreation() const;

    // "<noteId>:<requestedAt>" in decimal: names one request among the applied ones.
    std::string importKey() const;

    friend bool operator==(const MobileNoteChange&, const MobileNoteChange&) = default;
};

} // namespace quorvel

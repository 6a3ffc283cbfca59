#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ContextCore/Records/ProjectRecord.hpp"
#include "Foundation/JsonFwd.hpp"

namespace quorvel {

// The small body of notes the memory rule keeps about the user: one note per project, notes on
// apps and sites, and a few general decision criteria. Other requests read it as evidence for a
// context's productivity and project. This is the stored form, in which a project note points
// to its project by id, so that renaming the project keeps the note.
struct AIMemory {
    struct ProjectNote {
        std::int64_t projectID = 0;
        std::string note;

        friend bool operator==(const ProjectNote&, const ProjectNote&) = default;
    };

    // The form the memory rule reads and writes: project notes carry the project's name.
    struct Named {
        struct Note {
            std::string name;
            std::string note;

            friend bool operator==(const Note&, const Note&) = default;
        };
        struct SiteNote {
            std::string domain;
            std::string note;

            friend bool operator==(const SiteNote&, const SiteNote&) = default;
        };

        std::vector<Note> projects; // by project name
        std::vector<Note> apps;
        std::vector<SiteNote> sites;
        std::vector<std::string> general;

        // Pretty-printed with the keys in the order "projects", "apps", "sites", "general" (and
        // "name"/"domain" before "note"), slashes unescaped; "{}" if it cannot be written.
        std::string json() const;
        // Requires the four keys and every member of every item, of the right kind; other keys
        // are ignored. Throws JsonError.
        static Named fromJson(const Json& json, const std::string& path = "memory");

        friend bool operator==(const Named&, const Named&) = default;
    };

    // Limits every memory built by `saved` keeps; lengths in characters, after trimming.
    static constexpr std::size_t projectNoteLength = 700;
    static constexpr std::size_t appLimit = 25;
    static constexpr std::size_t siteLimit = 60;
    static constexpr std::size_t generalLimit = 8;
    static constexpr std::size_t noteLength = 300; // of app and site notes and general items

    std::vector<ProjectNote> projects; // at most one per project
    std::vector<Named::Note> apps; // by app name as recorded, unique by app key
    std::vector<Named::SiteNote> sites; // by lowercase domain, unique
    std::vector<std::string> general;

    // The memory the memory rule wrote, tied to the projects by name (case and surrounding blanks
    // aside; the first of equal names wins), trimmed, cut to the limits and without duplicates.
    // Notes for unknown projects and empty names, domains or notes are dropped.
    static AIMemory saved(const Named& named, std::span<const ProjectRecord> projects);
    // The named form: project notes of projects that are not in the list are left out.
    Named named(std::span<const ProjectRecord> projects) const;
    // The "Memory:" paragraph of one request: every project note and general item, and the notes
    // of the apps and sites the request concerns; none when nothing is to be shown.
    std::optional<std::string> block(std::span<const ProjectRecord> projects, std::span<const std::string> apps,
        std::span<const std::string> sites) const;

    // The stored document: compact, keys in the order "projects", "apps", "sites", "general"
    // ("projectID" before "note"), forward slashes escaped.
    std::string json() const;
    // Absent when the text is not such a document, with every key present and of its kind.
    static std::optional<AIMemory> decode(std::string_view text);
    static AIMemory fromJson(const Json& json, const std::string& path = "memory");

    // An app name lowercased, without any "(beta)" or "브라우저", trimmed: what app notes and
    // statistics match apps by.
    static std::string appKey(std::string_view name);

    friend bool operator==(const AIMemory&, const AIMemory&) = default;
};

} // namespace quorvel

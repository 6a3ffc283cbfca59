#include "Quorvel/Notes/UnsavedNoteEdits.hpp"

#include <algorithm>
#include <iterator>
#include <set>

#include "ContextCore/Notes/ContextNoteRules.hpp"
#include "Quorvel/Notes/NoteDraftLine.hpp"

namespace quorvel {

bool UnsavedNoteEdits::isRefused(std::int64_t noteID) const
{
    return (open && open->noteID == noteID && open->refused) || refused.contains(noteID);
}

std::vector<std::string> UnsavedNoteEdits::answer(std::int64_t noteID, std::string text, Answer answer)
{
    const bool edited = open && open->noteID == noteID;
    bool grewOutOfIt = false;
    if (edited) {
        if (const auto sent = std::ranges::find(open->sent, text); sent != open->sent.end()) {
            open->sent.erase(sent);
            grewOutOfIt = true;
        }
    }
    if (answer == Answer::stored) {
        if (edited && grewOutOfIt) {
            // What it joined or kept is stored now, as far as the user kept it.
            open->joined = false;
            open->kept.reset();
            open->keptNewer.reset();
        }
        if (edited && open->showsStoredText)
            open->text = text;
        else if (edited && ContextNoteRules::normalizedText(open->text) == text)
            open.reset();
        if (const auto waiting = refused.find(noteID); waiting != refused.end()) {
            if (ContextNoteRules::normalizedText(waiting->second) == text) {
                refused.erase(waiting);
                overtaken.erase(noteID);
            } else {
                overtaken[noteID] = text;
            }
        }
        return {};
    }
    if (edited && grewOutOfIt) {
        open->refused = true;
        open->kept = open->text; // written after any text it joined: nothing of this note is newer
        open->keptNewer.reset();
    } else if (edited && open->showsStoredText) {
        open->text = std::move(text);
        open->showsStoredText = false;
        open->refused = true;
        open->kept = open->text;
    } else if (!open) {
        open = Open { .noteID = noteID, .text = text, .refused = true, .kept = text };
    } else {
        keepRefused(noteID, text);
    }
    if (answer == Answer::noteGone)
        return take(noteID);
    return {};
}

void UnsavedNoteEdits::keepRefused(std::int64_t noteID, const std::string& text)
{
    std::string& waiting = refused[noteID];
    if (waiting.empty())
        waiting = text;
    else if (waiting.find(text) == std::string::npos)
        waiting += "\n\n" + text;
}

void UnsavedNoteEdits::close()
{
    if (!open)
        return;
    if (open->refused) {
        keepRefused(open->noteID, open->text);
    } else if (open->kept) {
        keepRefused(open->noteID, *open->kept);
        if (open->keptNewer)
            overtaken.try_emplace(open->noteID, *open->keptNewer);
    }
    open.reset();
}

UnsavedNoteEdits::Open UnsavedNoteEdits::takeForEditing(std::int64_t noteID, const std::string& storedText)
{
    const Open stored { .noteID = noteID, .text = storedText, .showsStoredText = true };
    const auto waiting = refused.find(noteID);
    if (waiting == refused.end())
        return stored;
    std::string text = std::move(waiting->second);
    refused.erase(waiting);
    const auto newer = overtaken.find(noteID);
    if (newer == overtaken.end())
        return Open { .noteID = noteID, .text = text, .refused = true, .kept = text };
    std::string newerText = std::move(newer->second);
    overtaken.erase(newer);
    std::string joined = draftWith({ text, newerText }, storedText);
    if (joined == storedText)
        return stored;
    return Open { .noteID = noteID, .text = std::move(joined), .joined = true, .kept = std::move(text),
        .keptNewer = std::move(newerText) };
}

std::vector<std::string> UnsavedNoteEdits::take(std::int64_t noteID)
{
    std::vector<std::string> texts;
    overtaken.erase(noteID);
    if (const auto waiting = refused.find(noteID); waiting != refused.end()) {
        texts.push_back(std::move(waiting->second));
        refused.erase(waiting);
    }
    if (open && open->noteID == noteID) {
        if (!open->showsStoredText)
            texts.push_back(std::move(open->text));
        open.reset();
    }
    return texts;
}

std::vector<std::string> UnsavedNoteEdits::keepOnly(const std::vector<ContextNoteRecord>& notes)
{
    std::set<std::int64_t> gone;
    const auto held = [&notes](std::int64_t noteID) {
        return std::ranges::find(notes, noteID, &ContextNoteRecord::id) != notes.end();
    };
    if (open && !held(open->noteID))
        gone.insert(open->noteID);
    for (const auto& [noteID, text] : refused)
        if (!held(noteID))
            gone.insert(noteID);
    std::vector<std::string> texts;
    for (const std::int64_t noteID : gone)
        std::ranges::move(take(noteID), std::back_inserter(texts));
    return texts;
}

} // namespace quorvel

#include "tests/Quorvel/Notes/NotesFixture.hpp"

#include <chrono>
#include <ostream>
#include <thread>

namespace quorvel {

void PrintTo(const UnsavedNoteEdits& edits, std::ostream* out)
{
    *out << "{ open: ";
    if (edits.open)
        *out << edits.open->noteID << " \"" << edits.open->text << "\"" << (edits.open->refused ? " refused" : "")
             << (edits.open->showsStoredText ? " as stored" : "") << (edits.open->sent.empty() ? "" : " saving");
    else
        *out << "none";
    *out << ", refused:";
    for (const auto& [noteID, text] : edits.refused)
        *out << " " << noteID << " \"" << text << "\"";
    *out << " }";
}

void PrintTo(const KeptNoteTexts::Texts& texts, std::ostream* out)
{
    const auto line = textKey(texts.draftLine);
    *out << "{ draft: \"" << texts.draft << "\"" << (line ? " " + *line : "") << ", edits: ";
    PrintTo(texts.edits, out);
    *out << " }";
}

} // namespace quorvel

namespace quorvel::test {

NotesFixture::NotesFixture()
{
    insertContext({ .id = 1, .name = "Writing" });
    insertContext({ .id = 2, .name = "Reading" });
}

NotesFixture::~NotesFixture()
{
    notes->holding = false;
    while (notes->held() > 0)
        notes->releaseOldest();
    settle();
}

ContextNotesModel::Environment NotesFixture::environment(bool withStore)
{
    return {
        .store = [this, withStore]() -> std::shared_ptr<ContextNoteStore> { return withStore ? notes : nullptr; },
        .notifications = center,
        .executor = context.get_executor(),
        .now = [this] { return now; },
        .trackClick = [this](UsageEvent::Control control) { clicks.push_back(control); },
    };
}

std::shared_ptr<ContextNotesModel> NotesFixture::makeModel(bool withStore)
{
    auto model = ContextNotesModel::make(environment(withStore));
    models.push_back(model);
    return model;
}

void NotesFixture::runUntil(const std::function<bool()>& condition, std::chrono::seconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "the condition did not hold in time";
            return;
        }
        if (context.stopped())
            context.restart();
        context.run_one_for(std::chrono::milliseconds(5));
    }
}

void NotesFixture::settle()
{
    const auto loadsEnded = [this] {
        for (const auto& model : models)
            if (model->isLoading() && notes->held() == 0)
                return false;
        return true;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (int quiet = 0; quiet < 3;) {
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "the notes did not settle in time";
            return;
        }
        if (context.stopped())
            context.restart();
        const bool ran = context.poll() > 0;
        quiet = ran || !loadsEnded() ? 0 : quiet + 1;
        if (!ran)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::int64_t NotesFixture::insertNote(
    std::int64_t contextID, const std::string& text, std::int64_t createdAtMilliseconds,
    const std::optional<std::string>& agent)
{
    db->run("INSERT INTO context_notes (context_id, text, created_at, agent) VALUES (?, ?, ?, ?)",
        { contextID, text, createdAtMilliseconds,
            agent ? SQLiteConnection::Value(*agent) : SQLiteConnection::Value(nullptr) });
    return db->lastInsertRowID();
}

std::vector<std::string> NotesFixture::texts(const std::vector<ContextNoteRecord>& notes)
{
    std::vector<std::string> listed;
    for (const auto& note : notes)
        listed.push_back(note.text);
    return listed;
}

} // namespace quorvel::test

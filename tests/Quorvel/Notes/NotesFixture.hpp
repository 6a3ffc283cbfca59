#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>

#include "Foundation/MainExecutor.hpp"
#include "Quorvel/Notes/ContextNotesModel.hpp"
#include "Quorvel/Notes/KeptNoteTexts.hpp"
#include "tests/ContextStorage/StoreFixture.hpp"
#include "tests/Quorvel/Notes/HeldNoteStore.hpp"
#include "tests/support/Coroutines.hpp"

namespace quorvel {

// Unsaved note texts as a failed check prints them.
void PrintTo(const UnsavedNoteEdits& edits, std::ostream* out);
void PrintTo(const KeptNoteTexts::Texts& texts, std::ostream* out);

} // namespace quorvel

namespace quorvel::test {

// A store file in a temporary folder with two contexts (1 and 2), reached through a store the
// test can hold, the main loop, which the test runs, and the usage clicks recorded.
class NotesFixture : public StoreFixture {
protected:
    NotesFixture();
    // Lets what the models left behind run out while the store still exists.
    ~NotesFixture() override;

    // `withStore` false stands for a store that could not be opened.
    ContextNotesModel::Environment environment(bool withStore = true);
    std::shared_ptr<ContextNotesModel> makeModel(bool withStore = true);

    // Runs the main loop until the condition holds; fails the test after the timeout.
    void runUntil(const std::function<bool()>& condition, std::chrono::seconds timeout = std::chrono::seconds(10));
    // Runs the main loop until nothing is left to run and no load is under way except held ones.
    void settle();
    template <class T> T run(boost::asio::awaitable<T> work) { return runUntilDone(context, std::move(work)); }

    // A note written straight into the table, as another program would.
    std::int64_t insertNote(std::int64_t contextID, const std::string& text, std::int64_t createdAtMilliseconds,
        const std::optional<std::string>& agent = std::nullopt);
    static std::vector<std::string> texts(const std::vector<ContextNoteRecord>& notes);

    boost::asio::io_context& context = MainExecutor::defaultContext();
    std::shared_ptr<HeldNoteStore> notes = std::make_shared<HeldNoteStore>(store, context.get_executor());
    std::vector<UsageEvent::Control> clicks;
    std::vector<std::shared_ptr<ContextNotesModel>> models;
};

} // namespace quorvel::test

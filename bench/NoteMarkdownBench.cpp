// The notes list parses every note it shows, on the main thread, each time a note text changes;
// these measure one parse of a typical note and of a note of the longest length agents may write.

#include "ContextCore/Notes/ContextNoteMarkdown.hpp"
#include "ContextCore/Notes/ContextNoteRules.hpp"

#include <benchmark/benchmark.h>

namespace quorvel {
namespace {

const std::string typicalNote = "## Release checklist\n"
                                "Talked with **Mina** about the rollout; see [the plan](https://example.com/plan).\n\n"
                                "- [x] freeze the `notes` schema\n"
                                "- [ ] write the migration ~2 days\n"
                                "  - check the phone import\n"
                                "1. build\n2. sign\n3. upload\n\n"
                                "> Keep the old panel until 2024. 3. 5. review\n\n"
                                "```\nctest -R Note\n```\n";

std::string longestNote()
{
    std::string note;
    while (note.size() + typicalNote.size() <= ContextNoteRules::maxLength)
        note += typicalNote + "\n";
    return note;
}

void blocksOfATypicalNote(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ContextNoteMarkdown::blocks(typicalNote));
}
BENCHMARK(blocksOfATypicalNote);

void blocksOfTheLongestNote(benchmark::State& state)
{
    const std::string note = longestNote();
    for (auto _ : state)
        benchmark::DoNotOptimize(ContextNoteMarkdown::blocks(note));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * note.size()));
}
BENCHMARK(blocksOfTheLongestNote);

void preprocessedLongestNote(benchmark::State& state)
{
    const std::string note = longestNote();
    for (auto _ : state)
        benchmark::DoNotOptimize(ContextNoteMarkdown::preprocessed(note));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * note.size()));
}
BENCHMARK(preprocessedLongestNote);

} // namespace
} // namespace quorvel

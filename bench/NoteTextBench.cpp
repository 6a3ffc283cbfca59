// A rendered note as the notes list shows it: the text parsed into blocks, the styled text built,
// and its height laid out at the list's width of 300 points. Goals: a 10,000-character note under
// 20 ms; 50 typical notes (about 300 characters with a list and a code span) under 30 ms together.

#include <benchmark/benchmark.h>

#include <string>

#include "ContextCore/Notes/ContextNoteMarkdown.hpp"
#include "Quorvel/Notes/ContextNoteTextView.hpp"
#include "bench/OffscreenApplication.hpp"

namespace quorvel {
namespace {

using bench::OffscreenApplication;

const std::string typicalNote = "## Release checklist\n"
                                "Talked with **Mina** about the rollout; the `notes` table moves first.\n\n"
                                "- [x] freeze the schema\n"
                                "- [ ] write the migration\n"
                                "  - check the phone import\n"
                                "1. build\n2. sign\n3. upload\n\n"
                                "> Keep the old panel for a week.\n\n"
                                "Next: ask Jun about the release notes and the store listing.\n";

std::string longNote()
{
    std::string note;
    while (note.size() < 10'000)
        note += typicalNote + "\n";
    return note.substr(0, 10'000);
}

// A note row of the list: the view at the list's width, then asked for its height there.
double renderedHeight(const std::string& text)
{
    ContextNoteTextView view;
    view.resize(300, 100);
    view.show(text, ContextNoteMarkdown::blocks(text));
    return view.heightForWidth(300);
}

void renderLongNote(benchmark::State& state)
{
    const OffscreenApplication application;
    const std::string note = longNote();
    for (auto _ : state)
        benchmark::DoNotOptimize(renderedHeight(note));
}
BENCHMARK(renderLongNote)->Unit(benchmark::kMillisecond);

void renderFiftyTypicalNotes(benchmark::State& state)
{
    const OffscreenApplication application;
    for (auto _ : state) {
        for (int index = 0; index < 50; ++index)
            benchmark::DoNotOptimize(renderedHeight(typicalNote + std::to_string(index)));
    }
}
BENCHMARK(renderFiftyTypicalNotes)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorvel

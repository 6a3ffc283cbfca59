// The privacy page's picker lists the installed applications each time it opens, over every
// desktop entry the user and the system have installed: here 500 entries in two folders, a few
// of them hidden (goal: under 50 ms for one listing).

#include "Quorvel/Settings/ApplicationChoices.hpp"

#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include "Platform/Desktop/DesktopApps.hpp"
#include "bench/ScratchFolder.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

void writeEntries(const fs::path& folder, int count, int offset)
{
    fs::create_directories(folder);
    for (int index = 0; index < count; ++index) {
        const int number = offset + index;
        const std::string id = "org.example.App" + std::to_string(number);
        std::ofstream(folder / (id + ".desktop"))
            << "[Desktop Entry]\nType=Application\nName=App " << (number * 7919) % 500 << "\nName[ko]=앱 " << number
            << "\nComment=An application of the benchmark\nExec=/usr/bin/app" << number << " %U\nIcon=app" << number
            << "\nCategories=Utility;\nStartupWMClass=App" << number << (number % 50 == 0 ? "\nHidden=true" : "")
            << "\n\n[Desktop Action New]\nName=New Window\nExec=/usr/bin/app" << number << " --new\n";
    }
}

void applicationChoicesOver500Entries(benchmark::State& state)
{
    const bench::ScratchFolder scratch;
    const fs::path user = scratch.path() / "user" / "applications";
    const fs::path system = scratch.path() / "system" / "applications";
    writeEntries(user, 100, 0);
    writeEntries(system, 400, 100);
    for (auto _ : state) {
        const auto choices = applicationChoices(DesktopApps({ user, system }));
        if (choices.size() != 490)
            state.SkipWithError("wrong number of choices");
        benchmark::DoNotOptimize(choices);
    }
}
BENCHMARK(applicationChoicesOver500Entries)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorvel

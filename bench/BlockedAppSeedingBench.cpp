// The blocked-app candidates are looked for when recording is first turned on, over every
// desktop entry the user and the system have installed: here 500 entries in two folders, a few
// of them password managers (goal: under 50 ms for one look).

#include "AppSupport/Recording/BlockedAppSeeding.hpp"

#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/ScratchFolder.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

void writeEntries(const fs::path& folder, int count, int offset)
{
    fs::create_directories(folder);
    for (int index = 0; index < count; ++index) {
        const int number = offset + index;
        const bool sensitive = number % 50 == 0;
        const std::string id = sensitive ? "com.bitwarden.Vault" + std::to_string(number) : "org.example.App" + std::to_string(number);
        std::ofstream(folder / (id + ".desktop"))
            << "[Desktop Entry]\nType=Application\nName=App " << number << "\nName[ko]=앱 " << number
            << "\nComment=An application of the benchmark\nExec=/usr/bin/app" << number << " %U\nIcon=app" << number
            << "\nCategories=Utility;\nStartupWMClass=App" << number << "\n\n[Desktop Action New]\nName=New Window\nExec=/usr/bin/app"
            << number << " --new\n";
    }
}

void blockedAppCandidatesOver500Entries(benchmark::State& state)
{
    const bench::ScratchFolder scratch;
    const fs::path user = scratch.path() / "user" / "applications";
    const fs::path system = scratch.path() / "system" / "applications";
    writeEntries(user, 100, 0);
    writeEntries(system, 400, 100);
    for (auto _ : state) {
        const auto found = blockedAppCandidates({ user, system });
        if (found.size() != 10)
            state.SkipWithError("wrong number of candidates");
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(blockedAppCandidatesOver500Entries)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorvel

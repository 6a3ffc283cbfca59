// The recorder indexes one frame per capture; this indexes 100,000 frames into a real store file
// (write-ahead log, one transaction per frame) and reports the time per frame.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "ContextStorage/FrameDatabase.hpp"
#include "bench/ScratchFolder.hpp"

namespace quorvel {
namespace {

using bench::ScratchFolder;

const std::vector<std::string> apps { "org.mozilla.firefox", "com.apple.Terminal", "com.microsoft.VSCode",
    "com.tinyspeck.slackmacgap", "org.libreoffice.LibreOffice" };

// A browser frame shows one or two of a few dozen hosts; other apps show none.
FrameDatabase::Frame frameAt(std::int64_t second)
{
    FrameDatabase::Frame frame;
    frame.capturedAt = Date(1'700'000'000.0 + static_cast<double>(second));
    frame.segmentPath = "/home/user/.local/share/Quorvel/recordings/" + std::to_string(second / 600) + ".mp4";
    frame.frameIndex = second % 600;
    frame.idleSeconds = second % 30;
    frame.bundleID = apps[static_cast<std::size_t>((second / 45) % static_cast<std::int64_t>(apps.size()))];
    frame.inDock = true;
    if (frame.bundleID == apps.front()) {
        frame.hosts.push_back("host" + std::to_string(second % 37) + ".example.com");
        if (second % 3 == 0)
            frame.hosts.push_back("cdn.example.net");
    }
    frame.windowTitle = "Window " + std::to_string(second % 101);
    return frame;
}

void indexFrames(benchmark::State& state)
{
    const ScratchFolder folder;
    FrameDatabase frames(folder.path() / "quorvel.sqlite",
        [](const std::string& bundleID) { return std::optional<std::string>(bundleID); });
    std::vector<FrameDatabase::Frame> captured;
    captured.reserve(static_cast<std::size_t>(state.max_iterations));
    for (std::int64_t second = 0; second < static_cast<std::int64_t>(state.max_iterations); ++second)
        captured.push_back(frameAt(second));
    std::size_t next = 0;
    for (auto _ : state)
        frames.insertFrame(captured[next++]);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(indexFrames)->Iterations(100'000)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace quorvel

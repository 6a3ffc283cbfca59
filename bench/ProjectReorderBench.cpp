// The drag reordering of the project list with 200 projects: one draft update for a pointer move
// (the rows' midpoints, the drop index, the moved order and the new draft; goal: under 1 ms).
// Autoscroll does not run here: the clock only has to exist.

#include <memory>
#include <optional>
#include <string>

#include <benchmark/benchmark.h>
#include <boost/asio/io_context.hpp>

#include "ContextStorage/ContextStore.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Foundation/VirtualClock.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "Quorvel/Projects/ProjectReorder.hpp"
#include "SharedUI/ContextEditing/ProjectCatalog.hpp"
#include "bench/ScratchFolder.hpp"

namespace quorvel {
namespace {

constexpr int projects = 200;
constexpr double rowHeight = 40;

struct ReorderScene {
    bench::ScratchFolder folder;
    std::shared_ptr<NotificationCenter> center = NotificationCenter::make();
    std::shared_ptr<ContextStore> store;
    std::shared_ptr<ProjectCatalog> catalog;
    std::shared_ptr<ProjectReorder> reorder;

    ReorderScene()
    {
        const auto file = folder.path() / "quorvel.sqlite";
        ContextStore::Options options;
        options.notifications = center;
        options.settings
            = std::make_shared<UserDefaults>(SettingsFolder::open(folder.path() / "settings", center), "bench");
        store = ContextStore::open(
            file, [](const std::string& bundleID) { return std::optional<std::string>(bundleID); }, options);
        SQLiteConnection db(file);
        db.transaction([&] {
            for (int index = 0; index < projects; ++index) {
                db.run("INSERT INTO projects (id, name, about, color, icon, created_at, marks_productive, sort_order) "
                       "VALUES (?, ?, '', 'blue', 'folder.fill', 0, 1, ?)",
                    { index + 1, "Project " + std::to_string(index), index });
            }
        });
        ContextEditServices services { .store = [this] { return store; },
            .track = [](UsageEvent) {},
            .executor = MainExecutor::get(),
            .now = [] { return Date::now(); } };
        catalog = ProjectCatalog::make({ services, center });
        while (catalog->isLoading())
            MainExecutor::defaultContext().run_one();
        reorder = ProjectReorder::make({ catalog, std::make_shared<VirtualClock>(), MainExecutor::get() });
        reorder->formFrame = { 0, 0, 400, projects * rowHeight };
        for (int index = 0; index < projects; ++index)
            reorder->rowFrames[index + 1] = { 0, index * rowHeight, 400, rowHeight };
        reorder->dragging = projects / 2;
    }
};

// Each move crosses a neighbour's midpoint, so that every update builds a new draft.
void BM_ReorderDraftUpdate(benchmark::State& state)
{
    static ReorderScene scene;
    const double middle = (projects / 2) * rowHeight;
    bool down = false;
    for (auto _ : state) {
        scene.reorder->pointer = Point { 10, middle + (down ? 1.5 : -1.5) * rowHeight };
        scene.reorder->updateDraft();
        down = !down;
    }
    benchmark::DoNotOptimize(scene.reorder->draft());
}
BENCHMARK(BM_ReorderDraftUpdate)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace quorvel

// The day timetable on the heavy store (bench/HeavyStore.hpp): its heavy day (150 contexts, 400
// activities, 5,000 judgments, 14,400 frames) from the store file to a painted 1200 × 760
// timetable: the day read, its layout, the row placement and one paint. Goal under 100 ms
// (Release).

#include <cstdlib>
#include <memory>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "Foundation/VirtualClock.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "Quorvel/Timetable/DayTimetable.hpp"
#include "Quorvel/Timetable/DayTimetableWidget.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"
#include "bench/HeavyStore.hpp"
#include "tests/support/TestPaths.hpp"

namespace quorvel {
namespace {

using bench::benchStore;
using bench::dayStart;
using bench::lastFrame;

void openAndPaintHeavyDay(benchmark::State& state)
{
    auto& heavy = benchStore();
    const AppCalendar calendar("en_US", "UTC");
    const Date start(static_cast<double>(dayStart));
    const Date end = start.adding(86'400);
    bench::ScratchFolder settings;
    DayTimetable model({ [calendar] { return calendar; }, [] { return AppLanguage::Resolved::english; },
        std::make_shared<VirtualClock>(Date(static_cast<double>(lastFrame + 60))),
        std::make_shared<UserDefaults>(SettingsFolder::open(settings.path()), "bench"), nullptr });
    model.setDate(start.adding(43'200));
    model.toggleClosedGroup(); // every row drawn
    DayTimetableWidget widget(model);
    widget.resize(1200, 760);
    QImage image(1200, 760, QImage::Format_ARGB32_Premultiplied);
    std::size_t rows = 0;
    for (auto _ : state) {
        DayContextLayout layout(heavy.store->loadDay(start, end), start, end, calendar);
        std::vector<ContextRecord> open;
        for (const auto& [id, context] : layout.snapshot.contexts) {
            if (context.isOpen())
                open.push_back(context);
        }
        model.setLayout(std::move(layout));
        model.setOpenContexts(std::move(open));
        QPainter painter(&image);
        widget.render(&painter);
        rows = model.placement().rows.size();
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(openAndPaintHeavyDay)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorvel

// The widgets need an application, which must end before the program's static objects do.
int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    // The rows draw their symbols (the agent's sparkles, the pin), as the app draws them.
    quorvel::SymbolIcons::setFolder(quorvel::test::sourcePath("share/icons"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

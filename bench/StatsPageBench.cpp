// The statistics page on the heavy store (bench/HeavyStore.hpp): for its heavy day (150 contexts,
// 400 activities, 5,000 judgments) the cost of one refresh of the page, every card's model
// (day split, chart series, week average, treemap layout) computed and the whole page painted
// at 1200 × 1400: goal under 50 ms; and one repaint of the treemap after the pointer moved to
// another tile: goal under 2 ms (Release).

#include <cstdlib>
#include <memory>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include "Quorvel/Stats/DayStatsWidget.hpp"
#include "SharedUI/Charts/DayTreemapWidget.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"
#include "bench/HeavyStore.hpp"
#include "tests/support/TestPaths.hpp"

namespace quorvel {
namespace {

using bench::benchStore;
using bench::dayStart;
using bench::lastFrame;

// The heavy day as the main window hands it to the page, with a measured week.
struct HeavyPage {
    AppCalendar calendar { "en_US", "UTC" };
    bench::ScratchFolder settingsFolder;
    std::shared_ptr<UserDefaults> settings = std::make_shared<UserDefaults>(SettingsFolder::open(settingsFolder.path()), "bench");
    StatsDay stats;

    HeavyPage()
    {
        const Date start(static_cast<double>(dayStart));
        const Date end = start.adding(86'400);
        stats.date = start;
        stats.layout = DayContextLayout(benchStore().store->loadDay(start, end), start, end, calendar);
        for (int day = 0; day < 7; ++day)
            stats.weekDays.push_back(calendar.adding(AppCalendar::Component::day, day - 2, start));
        stats.weekSlots = std::vector(7, OpenContextAverage::Slot::day({ 4 * 3600.0, 3600, 5 }));
    }

    DayStatsView page() const
    {
        DayStatsView inputs;
        inputs.calendar = calendar;
        inputs.now = Date(static_cast<double>(lastFrame + 60));
        inputs.onPick = [](std::optional<std::int64_t>) {};
        return DayStatsWidget::page(stats, std::move(inputs));
    }
};

void refreshStatsPage(benchmark::State& state)
{
    const HeavyPage heavy;
    DayStatsWidget widget(heavy.page(), heavy.settings);
    widget.resize(1200, 1400);
    QImage image(1200, 1400, QImage::Format_ARGB32_Premultiplied);
    std::size_t tiles = 0;
    for (auto _ : state) {
        widget.setPage(heavy.page());
        QPainter painter(&image);
        widget.render(&painter);
        tiles = widget.treemap()->laidOut().tiles.size();
    }
    state.counters["tiles"] = static_cast<double>(tiles);
}
BENCHMARK(refreshStatsPage)->Unit(benchmark::kMillisecond);

void hoverTreemap(benchmark::State& state)
{
    const HeavyPage heavy;
    DayTreemapWidget widget(heavy.page().treemap());
    widget.resize(1180, 350);
    QImage image(1180, 350, QImage::Format_ARGB32_Premultiplied);
    const auto& tiles = widget.laidOut().tiles;
    std::size_t index = 0;
    for (auto _ : state) {
        const auto& frame = tiles[index++ % tiles.size()].frame;
        const QPointF point(frame.minX() + frame.width / 2, frame.minY() + frame.height / 2);
        QMouseEvent move(QEvent::MouseMove, point, point, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&widget, &move);
        QPainter painter(&image);
        widget.render(&painter);
    }
    state.counters["tiles"] = static_cast<double>(tiles.size());
}
BENCHMARK(hoverTreemap)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace quorvel

// The widgets need an application, which must end before the program's static objects do.
int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    // The treemap's tiles draw the globe and the generic app symbol, as the app draws them.
    quorvel::SymbolIcons::setFolder(quorvel::test::sourcePath("share/icons"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The day charts on the heavy store's day (bench/HeavyStore.hpp), each built from the day's
// figures and painted into a 500 × 150 image: goal under 10 ms for all three; and one hover
// repaint of the open contexts chart, goal under 2 ms.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include "ContextCore/Day/DayTotal.hpp"
#include "ContextCore/Day/DayUsage.hpp"
#include "SharedUI/Charts/DayTotalChartWidget.hpp"
#include "SharedUI/Charts/HourlyUsageChartWidget.hpp"
#include "SharedUI/Charts/OpenContextChartWidget.hpp"
#include "bench/HeavyStore.hpp"
#include "bench/OffscreenApplication.hpp"

namespace quorvel {
namespace {

using bench::benchStore;
using bench::dayStart;
using bench::lastFrame;
using bench::OffscreenApplication;

// The heavy day as the statistics page holds it before it draws.
struct HeavyDay {
    AppCalendar calendar { "en_US", "UTC" };
    Date start { static_cast<double>(dayStart) };
    Date end { static_cast<double>(dayStart + 86'400) };
    Date now { static_cast<double>(lastFrame + 60) };
    DaySnapshot snapshot = benchStore().store->loadDay(start, end);
    DayUsage usage { snapshot, start, end, calendar };
    std::vector<OpenContextHistory::Record> openCounts = benchStore().store->openContextCounts(start, end);
};

const HeavyDay& heavyDay()
{
    static const HeavyDay day;
    return day;
}

OpenContextChart openContextChart(const HeavyDay& day)
{
    return { .current = 6, .budget = 3, .records = day.openCounts,
        .workSegments = OpenContextHistory::workSegments(day.usage.workSpans, day.usage.recorded, day.openCounts, day.now, day.calendar),
        .now = day.now, .rangeStart = day.start, .rangeEnd = day.end, .calendar = day.calendar };
}

void paint(QWidget& widget, QImage& image)
{
    image.fill(Qt::white);
    widget.render(&image);
}

void buildAndPaintCharts(benchmark::State& state)
{
    const OffscreenApplication application;
    const HeavyDay& day = heavyDay();
    QImage image(500, 150, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        OpenContextChartWidget open(openContextChart(day));
        open.resize(500, 150);
        paint(open, image);
        HourlyUsageChartWidget hourly({ .hours = day.usage.hours, .dayStart = day.start, .dayEnd = day.end, .calendar = day.calendar });
        hourly.resize(500, 150);
        paint(hourly, image);
        const auto split = DayTotal::split(
            day.usage.hours, day.usage.workSpans, day.usage.recorded, day.openCounts, 3, day.start, day.end, day.now);
        DayTotalChartWidget total({ .slices = split.slices(), .dayLength = 86'400 });
        total.resize(500, 150);
        paint(total, image);
    }
    state.counters["records"] = static_cast<double>(day.openCounts.size());
    state.counters["spans"] = static_cast<double>(day.usage.workSpans.size());
}
BENCHMARK(buildAndPaintCharts)->Unit(benchmark::kMillisecond);

void hoverRepaint(benchmark::State& state)
{
    const OffscreenApplication application;
    const HeavyDay& day = heavyDay();
    QImage image(500, 150, QImage::Format_ARGB32_Premultiplied);
    OpenContextChartWidget widget(openContextChart(day));
    widget.resize(500, 150);
    double x = 100;
    for (auto _ : state) {
        const QPointF point(x, 75);
        QMouseEvent move(QEvent::MouseMove, point, point, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&widget, &move);
        paint(widget, image);
        x = x > 400 ? 100 : x + 1;
    }
}
BENCHMARK(hoverRepaint)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace quorvel

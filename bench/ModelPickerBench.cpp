// One keystroke in the model popover's search over three connections of 1,000 models each: the
// filter and grouping, the list's new layout and the paint of the popover, offscreen (goal: under
// 16 ms, one frame).

#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <benchmark/benchmark.h>

#include "AppSupport/Models/ModelServices.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "ModelCore/ModelConnections.hpp"
#include "Quorvel/Settings/ModelPickerPopover.hpp"
#include "Quorvel/Settings/ModelPickerPopoverWidget.hpp"
#include "Quorvel/Settings/ModelSearchListWidget.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"
#include "bench/OffscreenApplication.hpp"
#include "tests/support/TestPaths.hpp"

namespace quorvel {
namespace {

constexpr int connectionsShown = 3;
constexpr int modelsEach = 1000;

void BM_ModelPickerKeystroke(benchmark::State& state)
{
    bench::OffscreenApplication application;
    SymbolIcons::setFolder(test::sourcePath("share/icons"));
    ModelConnections::Environment environment;
    environment.center = NotificationCenter::make();
    const auto store = std::make_shared<ModelConnections>(std::move(environment));
    for (int connection = 0; connection < connectionsShown; ++connection) {
        const auto id = *store->add(ModelKind::compatible, "Server " + std::to_string(connection),
            Url::parse("http://127.0.0.1:" + std::to_string(11434 + connection) + "/v1"), std::nullopt);
        std::vector<ModelInfo> models;
        for (int model = 0; model < modelsEach; ++model) {
            const auto name = "family-" + std::to_string(model % 37) + "-model-" + std::to_string(model);
            models.push_back({ name + ":latest", name, {} });
        }
        store->setModels(std::move(models), id);
    }
    // A store of its own: the popover checks nothing and counts nothing.
    ModelPickerPopoverWidget popover(
        store, "quick", ModelServices {}, [] { return AppLanguage::Resolved::english; }, {});
    popover.show();
    QImage image(popover.size(), QImage::Format_ARGB32_Premultiplied);
    const std::vector<std::string> queries { "m", "mo", "mod", "mode", "model-1", "model-12", "model-1", "" };
    std::size_t round = 0;
    for (auto _ : state) {
        popover.model().list().setQuery(queries[round++ % queries.size()]);
        QPainter painter(&image);
        popover.render(&painter);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_ModelPickerKeystroke)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorvel

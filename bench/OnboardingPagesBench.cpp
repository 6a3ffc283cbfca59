// Building one onboarding page and painting it offscreen: the welcome page, the connect step and
// the model step over a connection with 200 models (goal: under 30 ms each, in a Release build).

#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include "AppSupport/Models/ModelServices.hpp"
#include "ContextCore/Text/LocalizedString.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "ModelCore/ModelConnections.hpp"
#include "Quorvel/Onboarding/OnboardingConnectStepWidget.hpp"
#include "Quorvel/Onboarding/OnboardingInfoStepWidget.hpp"
#include "Quorvel/Onboarding/OnboardingModelStepWidget.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"
#include "bench/OffscreenApplication.hpp"
#include "tests/support/TestPaths.hpp"

namespace quorvel {
namespace {

const std::vector<OnboardingFlow::Step> steps { OnboardingFlow::steps.begin(), OnboardingFlow::steps.end() };

AppLanguage::Resolved english()
{
    return AppLanguage::Resolved::english;
}

std::shared_ptr<ModelConnections> makeStore()
{
    ModelConnections::Environment environment;
    environment.center = NotificationCenter::make();
    return std::make_shared<ModelConnections>(std::move(environment));
}

// Paints the page as a window would show it.
void paint(QWidget& page)
{
    page.show();
    QImage image(page.size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    page.render(&painter);
    benchmark::DoNotOptimize(image.constBits());
}

void prepare()
{
    SymbolIcons::setFolder(test::sourcePath("share/icons"));
    setLocalizedStringTablesFolder(test::sourcePath("share"));
}

void BM_OnboardingWelcomePage(benchmark::State& state)
{
    bench::OffscreenApplication application;
    prepare();
    for (auto _ : state) {
        OnboardingInfoStepWidget page(OnboardingInfoStep(steps, OnboardingFlow::Step::welcome, {}, [] {}), english());
        paint(page);
    }
}
BENCHMARK(BM_OnboardingWelcomePage)->Unit(benchmark::kMillisecond);

void BM_OnboardingConnectPage(benchmark::State& state)
{
    bench::OffscreenApplication application;
    prepare();
    const auto store = makeStore(); // not the shared store: the page checks and tests nothing
    for (auto _ : state) {
        OnboardingConnectStepWidget page(std::make_unique<OnboardingConnectStep>(
            OnboardingConnectStep::Inputs { steps, store, [](Uuid) {}, [] {}, [] {} }, ModelServices {}, nullptr, english));
        paint(page);
    }
}
BENCHMARK(BM_OnboardingConnectPage)->Unit(benchmark::kMillisecond);

void BM_OnboardingModelPage(benchmark::State& state)
{
    bench::OffscreenApplication application;
    prepare();
    const auto store = makeStore();
    const auto id = *store->add(ModelKind::codex, "", std::nullopt, std::nullopt);
    std::vector<ModelInfo> models;
    for (int model = 0; model < 200; ++model)
        models.push_back({ "gpt-model-" + std::to_string(model), "GPT model " + std::to_string(model), {} });
    models.push_back({ "gpt-6-luna", "GPT-6 Luna", {} });
    store->setModels(std::move(models), id);
    for (auto _ : state) {
        OnboardingModelStepWidget page(std::make_unique<OnboardingModelStep>(
            OnboardingModelStep::Inputs { steps, store, id, [] {}, [] {} }, ModelServices {}, english));
        paint(page);
    }
}
BENCHMARK(BM_OnboardingModelPage)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorvel

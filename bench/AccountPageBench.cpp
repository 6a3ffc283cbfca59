// Building and drawing the account settings page, as the settings window does when the account
// tab is first shown. Goal: median under 5 ms.
#include <benchmark/benchmark.h>

#include <boost/asio/io_context.hpp>
#include <QPixmap>

#include "ContextCore/Text/LocalizedString.hpp"
#include "Foundation/VirtualClock.hpp"
#include "OffscreenApplication.hpp"
#include "Quorvel/Account/AccountStore.hpp"
#include "Quorvel/Account/AccountSettingsWidget.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"
#include "tests/support/TestPaths.hpp"

namespace quorvel {
namespace {

void BM_BuildAndDrawAccountPage(benchmark::State& state)
{
    const bench::OffscreenApplication application;
    setLocalizedStringTablesFolder(test::sourcePath("share"));
    SymbolIcons::setFolder(test::sourcePath("share/icons"));
    boost::asio::io_context context;
    AccountStore::Environment environment;
    environment.executor = context.get_executor();
    environment.worker = context.get_executor();
    const auto store = AccountStore::make(environment); // no server: loaded and signed out at once
    store->start();
    const LoginSheet::Environment sheets { store, nullptr, std::make_shared<VirtualClock>(), context.get_executor(),
        [] { return AppLanguage::Resolved::english; } };

    {
        AccountSettingsWidget warmUp(sheets); // fonts and styles load once per run
        warmUp.grab();
    }
    for (auto _ : state) {
        AccountSettingsWidget page(sheets);
        page.resize(560, 300);
        benchmark::DoNotOptimize(page.grab());
    }
}
BENCHMARK(BM_BuildAndDrawAccountPage)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
} // namespace quorvel

// The settings window's warm-up renders the glyphs of the 13 tab tiles at 20 points for a 2x
// screen off the GUI thread (goal: under 300 ms for all 13), and switching to a tab whose page is
// built only swaps the shown page (goal: under 16 ms).

#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QLabel>

#include "OffscreenApplication.hpp"
#include "Quorvel/Settings/SettingsIconRenderer.hpp"
#include "Quorvel/Settings/SettingsPages.hpp"
#include "Quorvel/Settings/SettingsWindow.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"
#include "tests/support/TestPaths.hpp"

namespace quorvel {
namespace {

void BM_RenderTabGlyphs(benchmark::State& state)
{
    const bench::OffscreenApplication application;
    SymbolIcons::setFolder(test::sourcePath("share/icons"));
    for (auto _ : state) {
        for (const SettingsTab tab : SettingsTabs::all)
            benchmark::DoNotOptimize(SettingsIconRenderer::render(SettingsTabs::symbol(tab), 20, 2));
    }
}
BENCHMARK(BM_RenderTabGlyphs)->Unit(benchmark::kMillisecond);

void BM_SwitchToBuiltTab(benchmark::State& state)
{
    const bench::OffscreenApplication application;
    SymbolIcons::setFolder(test::sourcePath("share/icons"));
    SettingsPages pages;
    for (const SettingsTab tab : { SettingsTab::general, SettingsTab::flow }) {
        pages.add(tab, [] {
            auto page = std::make_unique<QWidget>();
            for (int row = 0; row < 20; ++row)
                (new QLabel(QString("Row %1").arg(row), page.get()))->move(20, 30 * row);
            return page;
        });
    }
    SettingsWindow window({ &pages, false, [] { return AppLanguage::Resolved::english; } });
    window.open();
    window.selection().set(SettingsTab::flow);
    QApplication::processEvents();

    SettingsTab next = SettingsTab::general;
    for (auto _ : state) {
        window.selection().set(next);
        while (window.shownTab() != next)
            QApplication::processEvents();
        window.repaint();
        next = next == SettingsTab::general ? SettingsTab::flow : SettingsTab::general;
    }
}
BENCHMARK(BM_SwitchToBuiltTab)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorvel

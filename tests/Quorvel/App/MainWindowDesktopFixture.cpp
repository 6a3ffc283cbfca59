#include "tests/Quorvel/App/MainWindowDesktopFixture.hpp"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace quorvel {

std::vector<Band> colouredBands(const PixelImage& image, int x0, int y0, int x1, int y1)
{
    std::vector<Band> bands;
    for (int y = y0; y < y1; ++y) {
        std::optional<int> left;
        int run = 0;
        for (int x = x0; x < x1 && !left; ++x) {
            const std::uint32_t pixel = image.pixel(x, y);
            const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
            run = std::max({ r, g, b }) - std::min({ r, g, b }) > 60 ? run + 1 : 0;
            if (run == 8)
                left = x - 7;
        }
        if (!left)
            continue;
        if (!bands.empty() && bands.back().bottom == y - 1) {
            bands.back().bottom = y;
            bands.back().left = std::min(bands.back().left, *left);
        } else {
            bands.push_back({ y, y, *left });
        }
    }
    return bands;
}

std::vector<Band> rowBars(const PixelImage& image)
{
    std::vector<Band> bars;
    for (const auto& band : colouredBands(image, 530, 250, 1400, 900))
        if (band.bottom - band.top >= 30) // a 72-point row's bar, not the activity strip
            bars.push_back(band);
    return bars;
}

std::vector<std::vector<std::uint32_t>> rowNames(const PixelImage& image, const std::vector<Band>& rows)
{
    std::vector<std::vector<std::uint32_t>> pixels;
    for (const auto& row : rows) {
        pixels.emplace_back();
        for (int y = row.top; y <= row.bottom; ++y)
            for (int x = 250; x < 480; ++x)
                pixels.back().push_back(image.pixel(x, y));
    }
    return pixels;
}

QColor colorAt(const PixelImage& image, int x, int y)
{
    const std::uint32_t pixel = image.pixel(x, y);
    return QColor((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}


int saturation(const QColor& color)
{
    return std::max({ color.red(), color.green(), color.blue() }) - std::min({ color.red(), color.green(), color.blue() });
}

QImage qtImage(const PixelImage& picture)
{
    return QImage(picture.bgra.data(), picture.width, picture.height, static_cast<qsizetype>(picture.bytesPerRow()),
        QImage::Format_ARGB32)
        .copy();
}

void keepScreen(const PixelImage& screen, const std::string& name)
{
    if (const char* folder = std::getenv("APP_DESKTOP_PICTURES"))
        qtImage(screen).save(QString::fromStdString((fs::path(folder) / (name + ".png")).string()));
}

std::string editsIdentifier()
{
    return "co.brenlow.quorvel.editstest" + std::to_string(::getpid());
}

QRect windowGeometry(const test::XvfbDesktop& desktop, const std::string& id)
{
    const auto geometry = desktop.geometry(id);
    return { geometry.x, geometry.y, geometry.width, geometry.height };
}

std::string openSettingsWith(const test::XvfbDesktop& desktop, const std::string& main)
{
    desktop.xdotool({ "windowactivate", "--sync", main });
    desktop.xdotool({ "key", "ctrl+comma" });
    return desktop.waitForWindow({ "--name", "^General$" }, std::chrono::seconds(30));
}

std::string property(const test::XvfbDesktop& desktop, const std::string& window, const char* name)
{
    test::Subprocess process({ { "/usr/bin/xprop", "-id", window, name }, desktop.environment(), false, true });
    std::string text = process.readToEnd(std::chrono::seconds(30));
    process.wait(std::chrono::seconds(30));
    return text;
}

std::vector<std::string> windowsBut(
    const test::XvfbDesktop& desktop, const std::string& identifier, const std::vector<std::string>& known)
{
    test::Subprocess search(
        { { "/usr/bin/xdotool", "search", "--onlyvisible", "--class", identifier }, desktop.environment(), false, true });
    std::vector<std::string> shown;
    for (auto line = search.readLine(); line; line = search.readLine())
        if (std::find(known.begin(), known.end(), *line) == known.end())
            shown.push_back(*line);
    search.wait();
    return shown;
}

QRect popUpAt(const test::XvfbDesktop& desktop, const std::vector<std::string>& known, int x, int y)
{
    desktop.xdotool({ "mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "1" });
    std::vector<std::string> shown;
    if (!test::waitUntil([&] { return !(shown = windowsBut(desktop, editsIdentifier(), known)).empty(); }, 30s))
        return {};
    return windowGeometry(desktop, shown.front());
}

std::optional<std::pair<std::string, QRect>> settingsPage(
    const test::XvfbDesktop& desktop, const std::string& main, int row, const std::string& title)
{
    const std::string settings = openSettingsWith(desktop, main);
    if (settings.empty())
        return std::nullopt;
    const QRect page = windowGeometry(desktop, settings);
    desktop.xdotool({ "mousemove", "--sync", std::to_string(page.x() + 60), std::to_string(page.y() + row), "click", "1" });
    if (!test::waitUntil([&] { return desktop.xdotool({ "getwindowname", settings }) == title + "\n"; }, 30s))
        return std::nullopt;
    return std::pair { settings, page };
}

QRect MainWindowEditsDesktopTest::openQuickJudgmentModelPicker(const std::string& main) const
{
    const auto rules = settingsPage(desktop, main, 287, "Rules");
    if (!rules)
        return {};
    const auto& [settings, page] = *rules;
    click(page.x() + 294, page.y() + 59); // its first rule, Quick judgment
    // The editor's model button, in its Model section.
    return popUpAt(desktop, { main, settings }, page.x() + 755, page.y() + 533);
}

} // namespace quorvel

#include "Quorvel/Settings/SettingsIconRenderer.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <utility>

#include <QString>
#include <QSvgRenderer>

#include "Foundation/RunBlocking.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"

namespace quorvel {

namespace {

constexpr double inkShare = 0.7; // of the tile's side
constexpr double probePointSize = 128;
constexpr int trialsEachSide = 12;
constexpr double trialStep = 0.005;
constexpr double inkThreshold = 0.03; // a column or row with less coverage is not ink
constexpr double sizeTolerance = 0.5;

// Only the main thread reads and writes it; entries are never replaced or removed.
std::map<std::string, SettingsIconRenderer::Glyph, std::less<>>& cache()
{
    static std::map<std::string, SettingsIconRenderer::Glyph, std::less<>> glyphs;
    return glyphs;
}

std::optional<SettingsIconRenderer::Candidate> trial(QSvgRenderer& symbol, double pointSize, double wanted, double center)
{
    auto measured = SettingsIconRenderer::measure(symbol, pointSize);
    if (!measured)
        return std::nullopt;
    const QRectF& box = measured->inkBox;
    const QPointF mid = box.center();
    const QPoint origin(static_cast<int>(std::round(center - mid.x())), static_cast<int>(std::round(center - mid.y())));
    SettingsIconRenderer::Candidate candidate;
    candidate.sizeError = std::abs(std::max(box.width(), box.height()) - wanted);
    candidate.centerError = std::abs(origin.y() + mid.y() - center) + std::abs(mid.x() + origin.x() - center);
    candidate.sharpness = measured->sharpness;
    candidate.glyph = { std::move(measured->bitmap), origin };
    return candidate;
}

} // namespace

std::optional<SettingsIconRenderer::Candidate> SettingsIconRenderer::choose(std::vector<SettingsIconRenderer::Candidate> candidates)
{
    std::optional<SettingsIconRenderer::Candidate> best;
    for (auto& candidate : candidates) {
        if (candidate.sizeError > sizeTolerance)
            continue;
        if (!best || candidate.sharpness > best->sharpness
            || (candidate.sharpness == best->sharpness && candidate.centerError < best->centerError))
            best = std::move(candidate);
    }
    if (best)
        return best;
    for (auto& candidate : candidates) {
        if (!best || candidate.sizeError < best->sizeError)
            best = std::move(candidate);
    }
    return best;
}

std::optional<SettingsIconRenderer::Measure> SettingsIconRenderer::measure(QSvgRenderer& symbol, double pointSize)
{
    if (!symbol.isValid() || !(pointSize > 0))
        return std::nullopt;
    const int side = static_cast<int>(std::ceil(pointSize)) + 2;
    QImage bitmap(side, side, QImage::Format_ARGB32_Premultiplied);
    if (bitmap.isNull())
        return std::nullopt;
    bitmap.fill(Qt::transparent);
    SymbolIcons::draw(symbol, bitmap, QRectF(1, 1, pointSize, pointSize), Qt::white);
    return measure(std::move(bitmap));
}

std::optional<SettingsIconRenderer::Measure> SettingsIconRenderer::measure(QImage bitmap)
{
    bitmap = bitmap.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = bitmap.width();
    const int height = bitmap.height();
    std::vector<double> columns(static_cast<std::size_t>(width));
    std::vector<double> rows(static_cast<std::size_t>(height));
    double sum = 0;
    double squaredSum = 0;
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(bitmap.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const double alpha = qAlpha(line[x]) / 255.0;
            if (alpha <= 0)
                continue;
            columns[x] = std::max(columns[x], alpha);
            rows[y] = std::max(rows[y], alpha);
            sum += alpha;
            squaredSum += alpha * alpha;
        }
    }
    const auto inked = [](double coverage) { return coverage > inkThreshold; };
    const auto left = std::find_if(columns.begin(), columns.end(), inked);
    if (left == columns.end())
        return std::nullopt;
    const auto right = std::find_if(columns.rbegin(), columns.rend(), inked);
    const auto top = std::find_if(rows.begin(), rows.end(), inked);
    const auto bottom = std::find_if(rows.rbegin(), rows.rend(), inked);
    const auto xl = static_cast<double>(left - columns.begin());
    const auto xr = static_cast<double>(columns.rend() - right - 1);
    const auto yt = static_cast<double>(top - rows.begin());
    const auto yb = static_cast<double>(rows.rend() - bottom - 1);
    // Edges sit inside their pixel by the pixel's coverage.
    const double boxLeft = xl + 1 - *left;
    const double boxTop = yt + 1 - *top;
    const double boxRight = xr + *right;
    const double boxBottom = yb + *bottom;
    return Measure { std::move(bitmap), QRectF(boxLeft, boxTop, boxRight - boxLeft, boxBottom - boxTop), squaredSum / sum };
}

std::optional<SettingsIconRenderer::Glyph> SettingsIconRenderer::render(std::string_view symbol, double size, double scale)
{
    const auto file = SymbolIcons::file(symbol);
    if (!file)
        return std::nullopt;
    QSvgRenderer svg(QString::fromStdString(file->string()));
    const auto probe = measure(svg, probePointSize);
    if (!probe)
        return std::nullopt;
    const double ink = std::max(probe->inkBox.width(), probe->inkBox.height());
    const double wanted = size * inkShare * scale;
    const double center = size * scale / 2;
    const double basePointSize = probePointSize * wanted / ink;
    std::vector<Candidate> candidates;
    for (int step = -trialsEachSide; step <= trialsEachSide; ++step) {
        if (auto candidate = trial(svg, (1 + trialStep * step) * basePointSize, wanted, center))
            candidates.push_back(std::move(*candidate));
    }
    auto chosen = choose(std::move(candidates));
    if (!chosen)
        return std::nullopt;
    return std::move(chosen->glyph);
}

std::string SettingsIconRenderer::key(std::string_view symbol, double size, double scale)
{
    std::ostringstream text;
    text << symbol << '@' << size << '@' << scale;
    return text.str();
}

std::optional<SettingsIconRenderer::Glyph> SettingsIconRenderer::glyph(std::string_view symbol, double size, double scale)
{
    const std::string cacheKey = key(symbol, size, scale);
    if (const auto found = cache().find(cacheKey); found != cache().end())
        return found->second;
    auto rendered = render(symbol, size, scale);
    if (rendered)
        cache().emplace(cacheKey, *rendered);
    return rendered;
}

boost::asio::awaitable<void> SettingsIconRenderer::prewarm(std::vector<std::string> symbols, double size, double scale)
{
    std::vector<std::string> missing;
    for (auto& symbol : symbols) {
        if (!cache().contains(key(symbol, size, scale)))
            missing.push_back(std::move(symbol));
    }
    if (missing.empty())
        co_return;
    auto renderAll = [missing, size, scale] {
        std::vector<std::pair<std::string, Glyph>> glyphs;
        for (const auto& symbol : missing) {
            if (auto rendered = render(symbol, size, scale))
                glyphs.emplace_back(key(symbol, size, scale), std::move(*rendered));
        }
        return glyphs;
    };
    const auto glyphs = co_await runBlocking(std::move(renderAll));
    // A glyph the drawing path stored in the meantime stays.
    for (const auto& [cacheKey, rendered] : glyphs)
        cache().try_emplace(cacheKey, rendered);
}

std::size_t SettingsIconRenderer::cachedCount()
{
    return cache().size();
}

} // namespace quorvel

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QImage>
#include <QPoint>
#include <QRectF>

#include <boost/asio/awaitable.hpp>

class QSvgRenderer;

namespace quorvel {

// Renders the white glyphs of the settings tiles pixel-exact: the symbol is drawn at the device
// pixel size, at 25 point sizes near the wanted one, and the trial whose ink is within half a
// pixel of the wanted size with the sharpest edges wins. It is placed on whole device pixels with
// the ink's centre on the tile's centre, so the tile draws it without resampling.
class SettingsIconRenderer {
public:
    SettingsIconRenderer() = delete;

    struct Glyph {
        // Premultiplied ARGB with one transparent pixel on every side; one pixel per device pixel.
        QImage image;
        // Where the image's top-left corner goes, in device pixels from the tile's top-left corner.
        QPoint origin;
    };

    // One trial rendering.
    struct Candidate {
        Glyph glyph;
        double sizeError = 0; // pixels between the ink's larger side and the wanted size
        double centerError = 0; // pixels between the ink's centre and the tile's, both axes summed
        double sharpness = 0;
    };

    // A symbol drawn at one point size, one pixel per point.
    struct Measure {
        QImage bitmap; // with one transparent pixel on every side
        QRectF inkBox; // in bitmap pixels, with sub-pixel edges from the edge coverage
        double sharpness = 0; // sum of squared alphas over sum of alphas: 1 when no pixel is partly covered
    };

    // The cached glyph of a symbol for a tile side in points and a display scale, rendered on a
    // miss; none when the symbol cannot be rendered. Main thread.
    static std::optional<Glyph> glyph(std::string_view symbol, double size, double scale);
    // Renders without the cache; none when the symbol cannot be rendered. Any thread.
    static std::optional<Glyph> render(std::string_view symbol, double size, double scale);
    // Fills the cache for every listed symbol that can be rendered; the rendering runs on the worker
    // pool. Started and finished on the main thread.
    static boost::asio::awaitable<void> prewarm(std::vector<std::string> symbols, double size, double scale);

    // The trial to keep: among those within half a pixel of the wanted size the sharpest, then the
    // best centred, then the earliest; when none is that close, the closest in size.
    static std::optional<Candidate> choose(std::vector<Candidate> candidates);

    // Draws the white symbol at `pointSize` and measures its ink; none when the symbol is unknown
    // or leaves no ink. Any thread.
    static std::optional<Measure> measure(QSvgRenderer& symbol, double pointSize);
    // Measures a drawn image; none when it holds no ink.
    static std::optional<Measure> measure(QImage bitmap);

    // The cache's key of a symbol, size and scale: "gearshape.fill@20@2".
    static std::string key(std::string_view symbol, double size, double scale);
    // How many glyphs the cache holds.
    static std::size_t cachedCount();
};

} // namespace quorvel

#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include <QColor>
#include <QImage>

class QRectF;
class QSvgRenderer;

namespace quorvel {

// The symbols of the views ("play.fill", "globe", ...), drawn from the SVGs in share/icons and
// tinted with an ink colour. The folder is set once at start; drawing may run on any thread.
class SymbolIcons {
public:
    SymbolIcons() = delete;

    // The folder that holds the SVGs: the bundle's share/icons. Set once at start.
    static void setFolder(std::filesystem::path folder);
    // The file of a symbol; none for a name the table does not know.
    static std::optional<std::filesystem::path> file(std::string_view symbol);
    // The symbol in `ink`, fitted into a square of `side` pixels; a null image when the symbol is
    // unknown or its file cannot be read.
    static QImage image(std::string_view symbol, int side, const QColor& ink);
    // Draws a loaded symbol into `rect` of a transparent `target`, in `ink`.
    static void draw(QSvgRenderer& symbol, QImage& target, const QRectF& rect, const QColor& ink);
};

} // namespace quorvel

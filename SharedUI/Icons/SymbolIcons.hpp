#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include <QColor>
#include <QIcon>
#include <QImage>

#include "SharedUI/Theme/ColorTable.hpp"

class QLabel;
class QRectF;
class QSvgRenderer;

namespace quorvel {

// The symbols of the views ("play.fill", "globe", ...), drawn from the SVGs in share/icons and
// tinted with an ink colour. The folder is set once at start; drawing an image may run on any
// thread, icons and labels live on the main thread.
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

    // The symbol as an icon drawn, each time it is shown, in the token's colour of the appearance
    // in effect; a null icon for an unknown symbol. A disabled icon is drawn as the style dims it.
    static QIcon icon(std::string_view symbol, ColorToken ink);
    // The symbol as an icon in a colour of its own (a project's), the same in every appearance.
    static QIcon icon(std::string_view symbol, Rgba ink);
    // Shows the symbol on the label in a square of `side` points, in the token's colour of the
    // appearance in effect, now and after every change of appearance.
    static void show(QLabel& label, std::string_view symbol, double side, ColorToken ink);
};

} // namespace quorvel

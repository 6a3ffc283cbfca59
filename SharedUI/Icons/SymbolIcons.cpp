#include "SharedUI/Icons/SymbolIcons.hpp"

#include <array>
#include <cmath>
#include <utility>
#include <variant>

#include <QApplication>
#include <QIconEngine>
#include <QLabel>
#include <QPainter>
#include <QString>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

#include "SharedUI/Theme/QtTheme.hpp"

namespace quorvel {

namespace {

// Symbol names as the views and the stored data use them, and their files.
constexpr std::array<std::pair<std::string_view, std::string_view>, 100> table { {
    { "accessibility", "accessibility.svg" },
    { "airplane", "airplane.svg" },
    { "app.generic", "app.generic.svg" }, // when the icon theme has no generic application icon
    { "apple.logo", "apple.logo.svg" },
    { "arrow.branch", "arrow.branch.svg" },
    { "arrow.down", "arrow.down.svg" },
    { "arrow.left", "arrow.left.svg" },
    { "arrow.merge", "arrow.merge.svg" },
    { "arrow.triangle.2.circlepath", "arrow.triangle.2.circlepath.svg" },
    { "arrow.up.arrow.down", "arrow.up.arrow.down.svg" },
    { "arrow.up.circle", "arrow.up.circle.svg" },
    { "arrow.up.circle.fill", "arrow.up.circle.fill.svg" },
    { "arrow.up.right", "arrow.up.right.svg" },
    { "arrow.up.right.square", "arrow.up.right.square.svg" },
    { "arrow.uturn.backward", "arrow.uturn.backward.svg" },
    { "bolt.fill", "bolt.fill.svg" },
    { "book.fill", "book.fill.svg" },
    { "books.vertical.fill", "books.vertical.fill.svg" },
    { "briefcase.fill", "briefcase.fill.svg" },
    { "calendar", "calendar.svg" },
    { "calendar.day.timeline.left", "calendar.day.timeline.left.svg" },
    { "camera.fill", "camera.fill.svg" },
    { "cart.fill", "cart.fill.svg" },
    { "chart.bar.fill", "chart.bar.fill.svg" },
    { "chart.line.uptrend.xyaxis", "chart.line.uptrend.xyaxis.svg" },
    { "checkmark", "checkmark.svg" },
    { "checkmark.circle.fill", "checkmark.circle.fill.svg" },
    { "chevron.down", "chevron.down.svg" },
    { "chevron.left", "chevron.left.svg" },
    { "chevron.left.forwardslash.chevron.right", "chevron.left.forwardslash.chevron.right.svg" },
    { "chevron.right", "chevron.right.svg" },
    { "chevron.up", "chevron.up.svg" },
    { "chevron.up.chevron.down", "chevron.up.chevron.down.svg" },
    { "circle", "circle.svg" },
    { "clock.fill", "clock.fill.svg" },
    { "cpu.fill", "cpu.fill.svg" },
    { "doc.on.doc", "doc.on.doc.svg" },
    { "doc.text.fill", "doc.text.fill.svg" },
    { "dollarsign.circle.fill", "dollarsign.circle.fill.svg" },
    { "ellipsis", "ellipsis.svg" },
    { "exclamationmark.triangle", "exclamationmark.triangle.svg" },
    { "exclamationmark.triangle.fill", "exclamationmark.triangle.fill.svg" },
    { "figure.run", "figure.run.svg" },
    { "film.fill", "film.fill.svg" },
    { "flag", "flag.svg" },
    { "flag.fill", "flag.fill.svg" },
    { "flag.slash", "flag.slash.svg" },
    { "folder.fill", "folder.fill.svg" },
    { "gamecontroller.fill", "gamecontroller.fill.svg" },
    { "gearshape", "gearshape.svg" },
    { "gearshape.fill", "gearshape.fill.svg" },
    { "globe", "globe.svg" },
    { "graduationcap.fill", "graduationcap.fill.svg" },
    { "hammer.fill", "hammer.fill.svg" },
    { "hand.raised.fill", "hand.raised.fill.svg" },
    { "heart.fill", "heart.fill.svg" },
    { "house.fill", "house.fill.svg" },
    { "key", "key.svg" },
    { "keyboard.fill", "keyboard.fill.svg" },
    { "largecircle.fill.circle", "largecircle.fill.circle.svg" },
    { "leaf.fill", "leaf.fill.svg" },
    { "lightbulb.fill", "lightbulb.fill.svg" },
    { "line.3.horizontal", "line.3.horizontal.svg" },
    { "line.3.horizontal.decrease", "line.3.horizontal.decrease.svg" },
    { "list.clipboard.fill", "list.clipboard.fill.svg" },
    { "lock.fill", "lock.fill.svg" },
    { "magnifyingglass", "magnifyingglass.svg" },
    { "menubar.rectangle", "menubar.rectangle.svg" },
    { "minus.circle", "minus.circle.svg" },
    { "music.note", "music.note.svg" },
    { "paintbrush.fill", "paintbrush.fill.svg" },
    { "pause.circle", "pause.circle.svg" },
    { "pencil", "pencil.svg" },
    { "pencil.circle.fill", "pencil.circle.fill.svg" },
    { "person.2.fill", "person.2.fill.svg" },
    { "person.crop.circle", "person.crop.circle.svg" },
    { "person.fill", "person.fill.svg" },
    { "pin", "pin.svg" },
    { "pin.fill", "pin.fill.svg" },
    { "pin.slash", "pin.slash.svg" },
    { "play.circle.fill", "play.circle.fill.svg" },
    { "play.fill", "play.fill.svg" },
    { "plus", "plus.svg" },
    { "plus.circle", "plus.circle.svg" },
    { "point.3.filled.connected.trianglepath.dotted", "point.3.filled.connected.trianglepath.dotted.svg" },
    { "puzzlepiece.extension.fill", "puzzlepiece.extension.fill.svg" },
    { "record.circle", "record.circle.svg" },
    { "rectangle.dashed.badge.record", "rectangle.dashed.badge.record.svg" },
    { "server.rack", "server.rack.svg" },
    { "sparkles", "sparkles.svg" },
    { "star.fill", "star.fill.svg" },
    { "stop.fill", "stop.fill.svg" },
    { "sun.max.fill", "sun.max.fill.svg" },
    { "terminal", "terminal.svg" },
    { "terminal.fill", "terminal.fill.svg" },
    { "trash", "trash.svg" },
    { "water.waves", "water.waves.svg" },
    { "waveform.path.ecg", "waveform.path.ecg.svg" },
    { "wrench.and.screwdriver.fill", "wrench.and.screwdriver.fill.svg" },
    { "xmark", "xmark.svg" },
} };

std::filesystem::path& folder()
{
    static std::filesystem::path path;
    return path;
}

// Draws a symbol at the size asked for, in the colour its ink has when it is drawn.
class SymbolIconEngine final : public QIconEngine {
public:
    using Ink = std::variant<ColorToken, Rgba>;

    SymbolIconEngine(std::string symbol, Ink ink)
        : symbol_(std::move(symbol))
        , ink_(ink)
    {
    }

    QIconEngine* clone() const override { return new SymbolIconEngine(symbol_, ink_); }
    QString key() const override { return QStringLiteral("quorvel-symbol"); }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        const QSize pixels = size * scale;
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        const int side = std::min(pixels.width(), pixels.height());
        const QImage symbol = SymbolIcons::image(symbol_, side, color());
        QPainter(&image).drawImage((pixels.width() - side) / 2, (pixels.height() - side) / 2, symbol);
        QPixmap pixmap = QPixmap::fromImage(std::move(image));
        if (mode == QIcon::Disabled) {
            QStyleOption option;
            option.palette = QApplication::palette();
            pixmap = QApplication::style()->generatedIconPixmap(QIcon::Disabled, pixmap, &option);
        }
        pixmap.setDevicePixelRatio(scale);
        return pixmap;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1;
        painter->drawPixmap(rect, scaledPixmap(rect.size(), mode, state, scale));
    }

private:
    QColor color() const
    {
        if (const auto* token = std::get_if<ColorToken>(&ink_))
            return QtTheme::color(*token);
        return QtTheme::color(std::get<Rgba>(ink_));
    }

    std::string symbol_;
    Ink ink_;
};

QIcon symbolIcon(std::string_view symbol, SymbolIconEngine::Ink ink)
{
    if (!SymbolIcons::file(symbol))
        return {};
    return QIcon(new SymbolIconEngine(std::string(symbol), ink)); // the icon owns its engine
}

} // namespace

void SymbolIcons::setFolder(std::filesystem::path path)
{
    folder() = std::move(path);
}

std::optional<std::filesystem::path> SymbolIcons::file(std::string_view symbol)
{
    for (const auto& [name, fileName] : table) {
        if (name == symbol)
            return folder() / fileName;
    }
    return std::nullopt;
}

QImage SymbolIcons::image(std::string_view symbol, int side, const QColor& ink)
{
    const auto path = file(symbol);
    if (!path || side <= 0)
        return {};
    QSvgRenderer renderer(QString::fromStdString(path->string()));
    if (!renderer.isValid())
        return {};
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    draw(renderer, image, QRectF(0, 0, side, side), ink);
    return image;
}

void SymbolIcons::draw(QSvgRenderer& symbol, QImage& target, const QRectF& rect, const QColor& ink)
{
    QPainter painter(&target);
    painter.setRenderHint(QPainter::Antialiasing);
    symbol.setAspectRatioMode(Qt::KeepAspectRatio);
    symbol.render(&painter, rect);
    // Keep the drawn shape, take the colour from the ink.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(target.rect(), ink);
}

QIcon SymbolIcons::icon(std::string_view symbol, ColorToken ink)
{
    return symbolIcon(symbol, ink);
}

QIcon SymbolIcons::icon(std::string_view symbol, Rgba ink)
{
    return symbolIcon(symbol, ink);
}

void SymbolIcons::show(QLabel& label, std::string_view symbol, double side, ColorToken ink)
{
    const QIcon shown = icon(symbol, ink);
    QtTheme::follow(label, [&label, shown, side] {
        const int points = static_cast<int>(std::lround(side));
        label.setPixmap(shown.pixmap(QSize(points, points), label.devicePixelRatioF()));
    });
}

} // namespace quorvel

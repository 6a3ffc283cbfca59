#include "SharedUI/FlowBar/FlowBarTransition.hpp"

#include <algorithm>

#include <QPainter>

#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"

namespace quorvel {

namespace {

QRectF qtRect(const Rect& rect)
{
    return { rect.x, rect.y, rect.width, rect.height };
}

double between(double from, double to, double position)
{
    return from + (to - from) * position;
}

Rect between(const Rect& from, const Rect& to, double position)
{
    return { between(from.x, to.x, position), between(from.y, to.y, position),
        between(from.width, to.width, position), between(from.height, to.height, position) };
}

} // namespace

// One thing a bar draws; a piece of the next drawing with the same kind and look only moves.
struct FlowBarTransition::Piece {
    enum class Kind { symbol, count, productiveTime, totalTime, ratio, status };

    Kind kind;
    Rect frame;
    std::string text; // the symbol's name, the count, or the slot's text
    TextStyle style = TextStyle::body;
    ColorToken ink = ColorToken::label;
    FlowBarCount badge;

    bool looksLike(const Piece& other) const
    {
        return kind == other.kind && text == other.text && style == other.style && ink == other.ink
            && badge.isOverBudget == other.badge.isOverBudget && badge.isDimmed == other.badge.isDimmed
            && badge.size == other.badge.size;
    }
};

FlowBarTransition::FlowBarTransition(Style style, std::function<void()> stepped)
    : style_(style)
    , stepped_(std::move(stepped))
{
    animation_.setStartValue(0.0);
    animation_.setEndValue(1.0);
    QObject::connect(&animation_, &QVariantAnimation::valueChanged, [this] { stepped_(); });
    QObject::connect(&animation_, &QAbstractAnimation::finished, [this] {
        from_.reset();
        stepped_();
    });
}

void FlowBarTransition::show(Drawn next)
{
    const std::optional<FlowBarSpring> spring
        = to_ ? FlowBarSpring::forChange(to_->content, next.content) : std::nullopt;
    animation_.stop();
    // A spring still running starts again from where it was going.
    from_ = spring ? std::move(to_) : std::nullopt;
    to_ = std::move(next);
    if (!spring) {
        stepped_();
        return;
    }
    spring_ = *spring;
    animation_.setDuration(static_cast<int>(spring_.response * 1000));
    animation_.start();
}

std::optional<FlowBarSpring> FlowBarTransition::running() const
{
    if (animation_.state() != QAbstractAnimation::Running)
        return std::nullopt;
    return spring_;
}

void FlowBarTransition::finish()
{
    if (animation_.state() == QAbstractAnimation::Running)
        animation_.setCurrentTime(animation_.duration()); // ends it, as its last step
}

double FlowBarTransition::position() const
{
    if (!from_ || animation_.state() != QAbstractAnimation::Running)
        return 1;
    return spring_.position(animation_.currentValue().toDouble());
}

Size FlowBarTransition::size() const
{
    const Size to = to_->layout.size;
    if (!from_)
        return to;
    const double position = this->position();
    const Size from = from_->layout.size;
    return { between(from.width, to.width, position), between(from.height, to.height, position) };
}

std::vector<FlowBarTransition::Piece> FlowBarTransition::pieces(const Drawn& drawn)
{
    std::vector<Piece> result;
    result.push_back({ Piece::Kind::symbol, drawn.layout.button, drawn.content.symbol() });
    if (drawn.layout.count) {
        result.push_back(
            { Piece::Kind::count, *drawn.layout.count, std::to_string(drawn.badge.count), {}, {}, drawn.badge });
    }
    for (const auto& [kind, slot] : { std::pair { Piece::Kind::productiveTime, &drawn.layout.productiveTime },
             std::pair { Piece::Kind::totalTime, &drawn.layout.totalTime },
             std::pair { Piece::Kind::ratio, &drawn.layout.ratio }, std::pair { Piece::Kind::status, &drawn.layout.status } }) {
        // A slot without text is blank: it only holds its placeholder's width.
        if (*slot && (*slot)->text)
            result.push_back({ kind, (*slot)->frame, *(*slot)->text, (*slot)->style, (*slot)->ink });
    }
    return result;
}

void FlowBarTransition::paint(QPainter& painter) const
{
    const std::vector<Piece> next = pieces(*to_);
    if (!from_) {
        for (const auto& piece : next)
            paint(painter, piece, piece.frame, 1);
        return;
    }
    const double position = this->position();
    const double appearing = std::clamp(position, 0.0, 1.0);
    const std::vector<Piece> previous = pieces(*from_);
    const auto counterpart = [&](const Piece& piece) {
        return std::ranges::find_if(previous, [&](const Piece& old) { return old.kind == piece.kind; });
    };
    for (const auto& piece : next) {
        const auto old = counterpart(piece);
        if (old != previous.end() && old->looksLike(piece)) {
            paint(painter, piece, between(old->frame, piece.frame, position), 1);
            continue;
        }
        if (old != previous.end())
            paint(painter, *old, old->frame, 1 - appearing);
        paint(painter, piece, piece.frame, appearing);
    }
    for (const auto& old : previous) {
        if (std::ranges::none_of(next, [&](const Piece& piece) { return piece.kind == old.kind; }))
            paint(painter, old, old.frame, 1 - appearing);
    }
}

void FlowBarTransition::paint(QPainter& painter, const Piece& piece, const Rect& frame, double opacity) const
{
    if (opacity <= 0)
        return;
    painter.save();
    painter.setOpacity(opacity);
    const QRectF area = qtRect(frame);
    switch (piece.kind) {
    case Piece::Kind::symbol: {
        const int side = static_cast<int>(style_.symbolSize);
        const QImage symbol = SymbolIcons::image(piece.text, side, QtTheme::color(ColorToken::label));
        painter.drawImage(QPointF(area.center().x() - side / 2.0, area.center().y() - side / 2.0), symbol);
        break;
    }
    case Piece::Kind::count: {
        painter.setOpacity(opacity * piece.badge.opacity());
        painter.setPen(Qt::NoPen);
        painter.setBrush(QtTheme::color(piece.badge.fill()));
        painter.drawRoundedRect(area, piece.badge.cornerRadius(), piece.badge.cornerRadius());
        painter.setPen(QtTheme::color(piece.badge.ink()));
        painter.setFont(QtFonts::font(style_.countStyle));
        painter.drawText(area, Qt::AlignCenter, QString::fromStdString(piece.text));
        break;
    }
    default:
        painter.setFont(QtFonts::font(piece.style));
        painter.setPen(QtTheme::color(piece.ink));
        painter.drawText(area, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, QString::fromStdString(piece.text));
        break;
    }
    painter.restore();
}

} // namespace quorvel

#include "SharedUI/Sheets/SheetCloseButton.hpp"

#include <QPainter>
#include <QShortcut>

#include "ContextCore/Text/LocalizedString.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"

namespace quorvel {

namespace {

constexpr int glyphSide = 8; // the mark of a 10-point bold symbol

} // namespace

SheetCloseButton::SheetCloseButton(std::function<void()> action, AppLanguage::Resolved language, QWidget* parent)
    : QAbstractButton(parent)
    , action_(std::move(action))
{
    setFixedSize(sizeHint());
    setAccessibleName(QString::fromStdString(localizedString("commonClose", language)));
    connect(this, &QAbstractButton::clicked, this, [this] { action_(); });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, nullptr, nullptr, Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, [this] { action_(); });
}

QSize SheetCloseButton::sizeHint() const
{
    return { circle + 2 * padding, circle + 2 * padding };
}

bool SheetCloseButton::hitButton(const QPoint& position) const
{
    const QPointF offset = QPointF(position) + QPointF(0.5, 0.5) - QRectF(rect()).center();
    return offset.x() * offset.x() + offset.y() * offset.y() <= (circle / 2.0) * (circle / 2.0);
}

void SheetCloseButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QtTheme::color(ColorToken::quaternaryLabel));
    const QRectF disc(padding, padding, circle, circle);
    painter.drawEllipse(disc);
    const double scale = devicePixelRatioF();
    QImage mark = SymbolIcons::image("xmark", static_cast<int>(glyphSide * scale), QtTheme::color(ColorToken::secondaryLabel));
    if (mark.isNull())
        return;
    mark.setDevicePixelRatio(scale);
    painter.drawImage(QPointF(disc.center().x() - glyphSide / 2.0, disc.center().y() - glyphSide / 2.0), mark);
}

} // namespace quorvel

#include "Quorvel/Rules/RuleModelButtonWidget.hpp"

#include <algorithm>

#include <QPainter>
#include <QPointer>
#include <QStyleOptionButton>

#include "Quorvel/Rules/RuleControls.hpp"
#include "Quorvel/Rules/RuleModelButton.hpp"
#include "Quorvel/Settings/ModelPickerPopoverWidget.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"

namespace quorvel {

namespace {

constexpr int padding = 8;
constexpr int spacing = 6;
constexpr int chevronSide = 10;
constexpr int buttonHeight = 24;

// Measured one point wider: eliding measures a shade wider than the advance.
int naturalWidth(const QFontMetrics& metrics, const QString& text)
{
    return metrics.horizontalAdvance(text) + 1;
}

} // namespace

RuleModelButtonWidget::RuleModelButtonWidget(RuleModelButton& model, QWidget* parent)
    : QAbstractButton(parent)
    , model_(model)
{
    setFocusPolicy(Qt::TabFocus);
    setFont(QtFonts::font(TextStyle::body));
    subscription_ = model_.onChange().add([this] {
        fitWidth();
        setAccessibleName(shownModel());
        update();
    });
    fitWidth();
    setAccessibleName(shownModel());
    connect(this, &QAbstractButton::clicked, this, [this] {
        model_.click();
        if (model_.isPicking() && !picker_)
            openPicker();
    });
}

RuleModelButtonWidget::~RuleModelButtonWidget()
{
    model_.onChange().remove(subscription_);
}

QSize RuleModelButtonWidget::sizeHint() const
{
    return size();
}

void RuleModelButtonWidget::fitWidth()
{
    const auto label = model_.label();
    const QFontMetrics metrics(font());
    int wanted = 2 * padding + chevronSide + spacing + naturalWidth(metrics, QString::fromStdString(label.title));
    if (label.connection)
        wanted += naturalWidth(metrics, QString::fromStdString(*label.connection)) + spacing;
    setFixedSize(std::clamp(wanted, static_cast<int>(RuleModelButton::width), widest), buttonHeight);
}

RuleModelButtonWidget::Texts RuleModelButtonWidget::texts() const
{
    const auto label = model_.label();
    const QFontMetrics metrics(font());
    const int room = width() - 2 * padding - chevronSide - spacing;
    const QString modelText = QString::fromStdString(label.title);
    const auto natural = [&](const QString& text) { return naturalWidth(metrics, text); };
    Texts texts;
    texts.modelWidth = std::min(natural(modelText), room);
    texts.model = metrics.elidedText(modelText, label.isAssigned ? Qt::ElideMiddle : Qt::ElideRight, texts.modelWidth);
    if (label.connection) {
        const QString connection = QString::fromStdString(*label.connection);
        texts.connectionWidth = std::max(0, std::min(natural(connection), room - texts.modelWidth - spacing));
        texts.connection = metrics.elidedText(connection, Qt::ElideRight, texts.connectionWidth);
    }
    return texts;
}

QString RuleModelButtonWidget::shownConnection() const
{
    return texts().connection;
}

QString RuleModelButtonWidget::shownModel() const
{
    return texts().model;
}

void RuleModelButtonWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionButton option;
    option.initFrom(this);
    option.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);

    const auto label = model_.label();
    const auto shown = texts();
    const QColor secondary = QtTheme::color(ColorToken::secondaryLabel);
    QRect line = rect().adjusted(padding, 0, -padding, 0);
    painter.setFont(font());
    if (!shown.connection.isEmpty()) {
        painter.setPen(secondary);
        painter.drawText(QRect(line.left(), line.top(), shown.connectionWidth, line.height()),
            Qt::AlignVCenter | Qt::AlignLeft, shown.connection);
        line.setLeft(line.left() + shown.connectionWidth + spacing);
    }
    painter.setPen(label.isAssigned ? QtTheme::color(ColorToken::label) : secondary);
    painter.drawText(
        QRect(line.left(), line.top(), shown.modelWidth, line.height()), Qt::AlignVCenter | Qt::AlignLeft, shown.model);
    const QIcon chevron = SymbolIcons::icon("chevron.up.chevron.down", ColorToken::secondaryLabel);
    chevron.paint(&painter,
        QRect(line.right() - chevronSide + 1, (buttonHeight - chevronSide) / 2, chevronSide, chevronSide));
}

void RuleModelButtonWidget::openPicker()
{
    auto* picker = new ModelPickerPopoverWidget(model_.store(), model_.rule(), model_.services(), model_.language(),
        [button = QPointer<RuleModelButtonWidget>(this)] {
            if (!button)
                return;
            button->picker_ = nullptr;
            button->model_.pickerClosed();
        },
        this);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    picker_ = picker;
    picker->popUp(*this);
}

} // namespace quorvel

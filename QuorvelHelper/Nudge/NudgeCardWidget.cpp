#include "QuorvelHelper/Nudge/NudgeCardWidget.hpp"

#include <algorithm>
#include <cmath>

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTimer>
#include <QToolTip>

#include "ContextStorage/ContextSettings.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "QuorvelHelper/Nudge/NudgeRowsWidget.hpp"
#include "SharedUI/Icons/AppSiteIconWidget.hpp"
#include "SharedUI/Icons/IconPicture.hpp"
#include "SharedUI/Contexts/ContextMarks.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Charts/ChartPainter.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"
#include "SharedUI/Language/QtLanguage.hpp"
#include "SharedUI/Widgets/AccessibleStandIn.hpp"

namespace quorvel {

namespace {

constexpr double infoHeight = NudgeCard::sectionInfoHeight;
constexpr double iconSize = 18; // the current context's app or site
constexpr double infoSpacing = 8; // between the icon, the name and the productivity badge

using ChartPainter::qtRect;

double textWidth(const std::string& text, TextStyle style)
{
    return QFontMetricsF(QtFonts::font(style)).horizontalAdvance(QString::fromStdString(text));
}

// A capsule with a text, as the badges and pills are drawn; its width.
double paintCapsule(QPainter& painter, QPointF origin, double height, const std::string& text, TextStyle style,
    double horizontalPadding, ColorToken fill, ColorToken ink)
{
    const double width = textWidth(text, style) + 2 * horizontalPadding;
    const QRectF rect(origin, QSizeF(width, height));
    QPainterPath capsule;
    capsule.addRoundedRect(rect, height / 2, height / 2);
    painter.fillPath(capsule, QtTheme::color(fill));
    painter.setFont(QtFonts::font(style));
    painter.setPen(QtTheme::color(ink));
    painter.drawText(rect, Qt::AlignCenter, QString::fromStdString(text));
    return width;
}

void paintSymbol(QPainter& painter, const QRectF& square, std::string_view name, const QColor& ink)
{
    const qreal scale = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    QImage image = SymbolIcons::image(name, static_cast<int>(std::lround(square.width() * scale)), ink);
    if (image.isNull())
        return;
    image.setDevicePixelRatio(scale);
    painter.drawImage(square.topLeft(), image);
}

} // namespace

NudgeCardWidget::NudgeCardWidget(
    NudgeWindowModel& model, NudgeWindow::ViewActions actions, Edits edits, Sources sources, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , actions_(std::move(actions))
    , edits_(std::move(edits))
    , sources_(std::move(sources))
{
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The rows lie on the card's surface: nothing of the scroll area paints over it.
    QPalette clear = scroll_->palette();
    clear.setColor(QPalette::Window, Qt::transparent);
    clear.setColor(QPalette::Base, Qt::transparent);
    scroll_->setPalette(clear);
    scroll_->viewport()->setPalette(clear);
    scroll_->viewport()->setAutoFillBackground(false);
    scroll_->setFocusPolicy(Qt::NoFocus);
    rows_ = new NudgeRowsWidget(model_, actions_.returnToContext, actions_.showDetail, sources_.language);
    scroll_->setWidget(rows_);
    for (const Control control : controls) {
        // On the next turn: a press of assistive technology answers before the picker's menu runs.
        auto* standIn = new AccessibleStandIn(
            [this, control] {
                QTimer::singleShot(0, this, [this, control] {
                    const QRectF rect = controlRect(control);
                    if (acts(control) && !rect.isEmpty())
                        run(control, mapToGlobal(rect.bottomLeft()).toPoint());
                });
            },
            this);
        controlStandIns_.emplace_back(control, standIn);
    }
    subscription_ = model_.onChange().add([this] { rebuild(); });
    minute_.setSingleShot(true);
    QObject::connect(&minute_, &QTimer::timeout, this, [this] { rebuild(); });
    QtLanguage::follow(*this, [this] { rebuild(); });
}

NudgeCardWidget::~NudgeCardWidget()
{
    model_.onChange().remove(subscription_);
}

QSize NudgeCardWidget::sizeHint() const
{
    const Size size = card_->size();
    return { static_cast<int>(std::ceil(size.width)), static_cast<int>(std::ceil(size.height)) };
}

int NudgeCardWidget::storedSnoozeMinutes() const
{
    return sources_.standard
        ? static_cast<int>(sources_.standard->integer(ContextSettings::Keys::nudgeWindowSnoozeMinutes))
        : ContextSettings::snoozeFallback;
}

void NudgeCardWidget::rebuild()
{
    NudgeCard::Inputs inputs;
    inputs.now = sources_.now ? sources_.now() : Date();
    inputs.language = sources_.language();
    inputs.storedSnoozeMinutes = storedSnoozeMinutes();
    inputs.appExists = sources_.appExists;
    inputs.measure = QtFonts::measure();
    if (model_.fillsWindow())
        inputs.offered = Size { static_cast<double>(width()), static_cast<double>(height()) };
    card_ = std::make_unique<NudgeCard>(model_, inputs);

    const Rect list = card_->listFrame();
    scroll_->setGeometry(qtRect(list).toAlignedRect());
    scroll_->setVerticalScrollBarPolicy(
        card_->listMode() == NudgeCard::ListMode::plain ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    std::vector<NudgeCard::Row> rows = card_->rows();
    for (auto& row : rows)
        row.frame.width = list.width;
    rows_->setFixedWidth(static_cast<int>(list.width));
    rows_->setRows(rows, card_->listMode() == NudgeCard::ListMode::filling ? list.height : 0);
    scroll_->setEnabled(!model_.isClosing());
    for (const auto& [mark, frame] : sectionNameLine().marks)
        markStandIns_.place(ContextNameLine::accessibleName(mark, inputs.language), qtRect(frame).toAlignedRect());
    markStandIns_.hideRest();
    placeStandIns();
    setAccessibleName(QString::fromStdString(card_->header().title));
    setAccessibleDescription(QString::fromStdString(card_->accessibleDescription()));

    const QSize size = sizeHint();
    if (!model_.fillsWindow() && size != reported_) {
        reported_ = size;
        if (actions_.sizeChanged)
            actions_.sizeChanged(card_->size().width, card_->size().height);
    }
    scheduleMinute();
    update();
}

void NudgeCardWidget::scheduleMinute()
{
    const double now = (sources_.now ? sources_.now() : Date()).secondsSince1970();
    const double untilNext = 60 - std::fmod(now, 60.0);
    minute_.start(static_cast<int>(std::ceil(untilNext * 1000)));
}

void NudgeCardWidget::resizeEvent(QResizeEvent*)
{
    if (model_.fillsWindow())
        rebuild();
}

QRectF NudgeCardWidget::controlRect(Control control) const
{
    switch (control) {
    case Control::close:
        return qtRect(card_->closeButtonFrame());
    case Control::pin:
        return qtRect(card_->pinButtonFrame());
    case Control::none:
        return {};
    case Control::markProductive:
        return qtRect(card_->sectionControlFrame(NudgeCard::SectionControl::markProductive));
    case Control::snoozePicker:
        return qtRect(card_->sectionControlFrame(NudgeCard::SectionControl::snoozePicker));
    case Control::snooze:
        return qtRect(card_->sectionControlFrame(NudgeCard::SectionControl::snooze));
    }
    return {};
}

bool NudgeCardWidget::acts(Control control) const
{
    const bool isHeader = control == Control::close || control == Control::pin;
    return !model_.isClosing() && (!isHeader || card_->header().buttonsEnabled);
}

NudgeCardWidget::Control NudgeCardWidget::controlUnder(QPointF point) const
{
    for (const Control control : controls) {
        const QRectF rect = controlRect(control);
        if (!rect.isEmpty() && rect.contains(point))
            return control;
    }
    return Control::none;
}

NudgeCardWidget::Control NudgeCardWidget::controlAt(QPointF point) const
{
    const Control control = controlUnder(point);
    return control != Control::none && acts(control) ? control : Control::none;
}

std::string NudgeCardWidget::helpOf(Control control) const
{
    switch (control) {
    case Control::close:
        return card_->header().closeTitle;
    case Control::pin:
        return card_->header().pinHelp;
    default:
        return {}; // the section's buttons say what they do in their titles
    }
}

std::pair<std::string, std::string> NudgeCardWidget::accessibleTextsOf(Control control) const
{
    const auto& header = card_->header();
    const auto& section = card_->section();
    switch (control) {
    case Control::close:
        return { header.closeTitle, {} };
    case Control::pin:
        return { header.pinTitle, header.pinHelp };
    case Control::markProductive:
        return { section ? section->markProductiveTitle : std::string(), {} };
    case Control::snoozePicker:
        return { section ? section->snoozeLabel : std::string(), pickedSnoozeText() };
    case Control::snooze:
        return { section ? section->snoozeTitle : std::string(), {} };
    case Control::none:
        break;
    }
    return {};
}

void NudgeCardWidget::placeStandIns()
{
    for (const auto& [control, standIn] : controlStandIns_) {
        const QRectF rect = controlRect(control);
        if (rect.isEmpty()) {
            standIn->hide();
            continue;
        }
        const auto [name, description] = accessibleTextsOf(control);
        standIn->setName(name);
        standIn->setDescription(description);
        standIn->setEnabled(acts(control));
        standIn->setGeometry(rect.toAlignedRect());
        standIn->show();
    }
}

void NudgeCardWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath surface;
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    surface.addRoundedRect(bounds, NudgeCard::cornerRadius, NudgeCard::cornerRadius);
    painter.fillPath(surface, QtTheme::color(ColorToken::surface, sources_.isTranslucent ? 0.94 : 1));
    if (sources_.isTranslucent) { // else the window's edge is the card's
        painter.setPen(QPen(QtTheme::color(ColorToken::separator), 1));
        painter.drawPath(surface);
    }
    paintHeader(painter);
    paintSection(painter);
}

void NudgeCardWidget::paintHeader(QPainter& painter) const
{
    const auto& header = card_->header();
    const Rect frame = card_->headerFrame();
    const double top = frame.y + 4;
    const double height = frame.height - 4;
    double x = frame.x + 10;
    const QFont titleFont = QtFonts::font(TextStyle::title3Semibold);
    const double titleRoom = card_->closeButtonFrame().x - 6 - x - 90;
    const QString title = QFontMetricsF(titleFont).elidedText(QString::fromStdString(header.title), Qt::ElideRight, std::max(0.0, titleRoom));
    painter.setFont(titleFont);
    painter.setPen(QtTheme::color(ColorToken::label));
    painter.drawText(QRectF(x, top, titleRoom, height), Qt::AlignLeft | Qt::AlignVCenter, title);
    x += QFontMetricsF(titleFont).horizontalAdvance(title) + 6;
    const double badgeHeight = 18;
    const double badgeTop = top + (height - badgeHeight) / 2;
    x += paintCapsule(painter, { x, badgeTop }, badgeHeight, header.count, TextStyle::subheadlineSemibold, 8,
             ColorToken::neutralFill, ColorToken::secondaryLabel)
        + 6;
    if (header.overBudget)
        paintCapsule(painter, { x, badgeTop + 1 }, badgeHeight - 2, *header.overBudget, TextStyle::captionSemibold, 6,
            ColorToken::overBudgetSoft, ColorToken::overBudgetInk);

    const double opacity = header.buttonsEnabled ? 1 : 0.4;
    for (const auto& [control, symbol] : { std::pair { Control::close, std::string(NudgeCard::closeSymbol) },
             std::pair { Control::pin, header.pinSymbol } }) {
        const QRectF button = controlRect(control);
        painter.save();
        painter.setOpacity(opacity);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QtTheme::color(ColorToken::controlFill));
        painter.drawEllipse(button);
        const double side = 15;
        paintSymbol(painter, QRectF(button.center() - QPointF(side / 2, side / 2), QSizeF(side, side)), symbol,
            QtTheme::color(ColorToken::label));
        painter.restore();
    }
}

void NudgeCardWidget::paintSection(QPainter& painter) const
{
    const auto& section = card_->section();
    if (!section)
        return;
    const Rect info = card_->sectionInfoFrame();
    const double left = info.x;
    const double right = info.maxX();
    const double y = info.y;
    painter.fillRect(QRectF(left, card_->sectionFrame().y + 2, right - left, 1), QtTheme::color(ColorToken::separator));

    const auto found = model_.environments().find(section->id);
    const std::optional<WorkEnvironment> environment
        = found == model_.environments().end() ? std::nullopt : std::optional(found->second);
    AppSiteIconWidget::paint(painter, QRectF(left, y + (infoHeight - iconSize) / 2, iconSize, iconSize),
        IconPicture::of(environment), 1, ColorToken::secondaryLabel);
    const ContextNameLine line = sectionNameLine();
    ContextMarks::paint(painter, line, 1, QtTheme::color(ColorToken::secondaryLabel));
    const QFont nameFont = QtFonts::font(TextStyle::headlineSemibold);
    painter.setFont(nameFont);
    painter.setPen(QtTheme::color(ColorToken::label));
    painter.drawText(QRectF(line.name.x, y, line.nameRoom, infoHeight), Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetricsF(nameFont).elidedText(QString::fromStdString(section->name), Qt::ElideRight, line.nameRoom));
    paintCapsule(painter, { line.name.maxX() + infoSpacing, y + 3 }, infoHeight - 6, section->badge, TextStyle::captionSemibold,
        6, ColorToken::neutralFill, ColorToken::secondaryLabel);

    const std::pair<Control, std::string> buttons[] = {
        { Control::markProductive, section->markProductiveTitle },
        { Control::snoozePicker, pickedSnoozeText() },
        { Control::snooze, section->snoozeTitle },
    };
    for (const auto& [control, text] : buttons) {
        const QRectF rect = controlRect(control);
        QPainterPath capsule;
        capsule.addRoundedRect(rect, rect.height() / 2, rect.height() / 2);
        painter.fillPath(capsule, QtTheme::color(ColorToken::controlFill));
        painter.setFont(QtFonts::font(TextStyle::body));
        painter.setPen(QtTheme::color(ColorToken::label));
        if (control == Control::snoozePicker) {
            painter.drawText(rect.adjusted(12, 0, -22, 0), Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(text));
            paintSymbol(painter, QRectF(rect.right() - 18, rect.center().y() - 4, 8, 8), "chevron.down",
                QtTheme::color(ColorToken::secondaryLabel));
        } else {
            painter.drawText(rect, Qt::AlignCenter, QString::fromStdString(text));
        }
    }
}

std::string NudgeCardWidget::pickedSnoozeText() const
{
    const auto& section = card_->section();
    if (section)
        for (const auto& [minutes, text] : section->snoozeOptions)
            if (minutes == section->snoozeSelection)
                return text;
    return {};
}

ContextNameLine NudgeCardWidget::sectionNameLine() const
{
    const auto& section = card_->section();
    if (!section)
        return {};
    const Rect info = card_->sectionInfoFrame();
    const double left = info.x + iconSize + infoSpacing;
    const double badgeWidth = textWidth(section->badge, TextStyle::captionSemibold) + 12;
    return ContextMarks::line({ left, info.y, std::max(0.0, info.maxX() - badgeWidth - infoSpacing - left), infoHeight },
        { .detected = section->showsDetectedMark }, NudgeCard::markStyle, QString::fromStdString(section->name),
        QtFonts::font(TextStyle::headlineSemibold));
}

bool NudgeCardWidget::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    if (const auto mark = sectionNameLine().markAt({ double(help->pos().x()), double(help->pos().y()) })) {
        ContextMarks::showHelp(*mark, sources_.language(), help->globalPos(), this);
        return true;
    }
    if (const Control control = controlUnder(help->pos()); control != Control::none && !helpOf(control).empty()) {
        // As plain text: its line break is kept, and nothing in it is taken for markup.
        QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(QString::fromStdString(helpOf(control))), this,
            controlRect(control).toAlignedRect());
        return true;
    }
    QToolTip::hideText();
    event->ignore();
    return true;
}

void NudgeCardWidget::mousePressEvent(QMouseEvent* event)
{
    pressed_ = Control::none;
    if (model_.isClosing() || event->button() != Qt::LeftButton)
        return;
    pressed_ = controlAt(event->position());
    if (pressed_ != Control::none)
        return;
    // A spot no control claims: it clears the selection and moves the window.
    model_.setSelection({});
    if (windowMover_)
        windowMover_();
}

void NudgeCardWidget::mouseReleaseEvent(QMouseEvent* event)
{
    const Control pressed = std::exchange(pressed_, Control::none);
    if (pressed == Control::none || model_.isClosing() || controlAt(event->position()) != pressed)
        return;
    run(pressed, event->globalPosition().toPoint());
}

void NudgeCardWidget::run(Control control, QPoint globalPoint)
{
    const Date now = sources_.now ? sources_.now() : Date();
    switch (control) {
    case Control::close: {
        ContextIDs ids = model_.selection();
        model_.setSelection({});
        if (edits_.closeContexts)
            edits_.closeContexts(std::move(ids), now);
        break;
    }
    case Control::pin:
        if (edits_.trackClick)
            edits_.trackClick(UsageEvent::Control::nudgeWindowPin);
        if (edits_.setPinned)
            edits_.setPinned(model_.selection(), card_->header().pinAction == PinAction::pin, now);
        break;
    case Control::markProductive:
        if (card_->section() && actions_.markProductive)
            actions_.markProductive(card_->section()->id);
        break;
    case Control::snooze:
        if (card_->section() && actions_.snooze)
            actions_.snooze(card_->section()->snoozeSelection);
        break;
    case Control::snoozePicker: {
        if (!card_->section())
            break;
        QMenu menu(this);
        for (const auto& [minutes, text] : card_->section()->snoozeOptions) {
            QAction* action = menu.addAction(QString::fromStdString(text));
            action->setCheckable(true);
            action->setChecked(minutes == card_->section()->snoozeSelection);
            action->setData(minutes);
        }
        if (const QAction* picked = menu.exec(globalPoint); picked && sources_.standard) {
            sources_.standard->set(ContextSettings::Keys::nudgeWindowSnoozeMinutes, SettingsValue(std::int64_t { picked->data().toInt() }));
            rebuild();
        }
        break;
    }
    case Control::none:
        break;
    }
}

void NudgeCardWidget::enterEvent(QEnterEvent*)
{
    model_.setCardHovered(true);
}

void NudgeCardWidget::leaveEvent(QEvent*)
{
    model_.setCardHovered(false);
}

} // namespace quorvel

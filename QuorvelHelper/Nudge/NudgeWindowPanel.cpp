#include "QuorvelHelper/Nudge/NudgeWindowPanel.hpp"

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include "ContextStorage/ContextSettings.hpp"
#include "Foundation/Log.hpp"
#include "Platform/Settings/NumberPair.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "Platform/X11/X11FloatingWindow.hpp"
#include "QuorvelHelper/Nudge/NudgeCardWidget.hpp"
#include "QuorvelHelper/Nudge/NudgeCloseButtonWidget.hpp"
#include "QuorvelHelper/Nudge/NudgeResizeHandleWidget.hpp"
#include "SharedUI/Sheets/SheetWindow.hpp"
#include "SharedUI/Theme/QtTheme.hpp"

namespace quorvel {

namespace Geometry = NudgePanelGeometry;

namespace {

Rect rectOf(const QRect& rect)
{
    return { double(rect.x()), double(rect.y()), double(rect.width()), double(rect.height()) };
}

QRect alignedQtRect(const Rect& rect)
{
    return QRectF(rect.x, rect.y, rect.width, rect.height).toAlignedRect();
}

} // namespace

std::unique_ptr<NudgeWindow::Panel> NudgeWindowPanel::make(NudgeWindowModel& model, NudgeWindow::ViewActions actions,
    NudgeCardWidget::Edits edits, NudgeCardWidget::Sources card)
{
    std::shared_ptr<X11FloatingWindow> x11;
    if (QGuiApplication::platformName() == "xcb") {
        try {
            x11 = std::make_shared<X11FloatingWindow>();
        } catch (const std::exception& error) {
            Log("helper").error(std::string("The nudge window goes without window-manager hints: ") + error.what());
        }
    }
    card.isTranslucent = x11 && x11->isCompositing();
    NudgeWindowPanel::Sources panel { card.standard, {}, x11, card.isTranslucent, card.language };
    if (x11) {
        panel.keepClear = [x11] { return x11->keepClearAreas(); };
        panel.isPrimaryButtonDown = [x11] { return x11->isPrimaryButtonDown(); };
    }
    auto onClose = actions.close;
    auto* widget = new NudgeCardWidget(model, std::move(actions), std::move(edits), std::move(card));
    return std::make_unique<NudgeWindowPanel>(model, widget, std::move(onClose), panel);
}

NudgeWindowPanel::NudgeWindowPanel(
    NudgeWindowModel& model, NudgeCardWidget* card, std::function<void()> onClose, Sources sources)
    : QWidget(nullptr,
        Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus
            | Qt::NoDropShadowWindowHint)
    , model_(model)
    , sources_(std::move(sources))
    , card_(card)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setAttribute(Qt::WA_TranslucentBackground, sources_.isTranslucent);
    setFocusPolicy(Qt::NoFocus);
    card_->setParent(this);
    card_->setWindowMover([this] { moveWithPointer(); });

    NudgeResizeHandleWidget::Callbacks callbacks {
        [this](const Rect& window) { handleResize(window); },
        [this] { saveCardSize(); },
        [this] { return showsCloseButton_; },
        [this]() -> std::optional<Rect> {
            const Screens all = screens();
            if (all.empty())
                return std::nullopt;
            const Rect frame = rectOf(geometry());
            const auto index = Geometry::screenContaining({ frame.x + frame.width / 2, frame.y + frame.height / 2 }, all);
            return all[index.value_or(0)].available;
        },
    };
    for (const auto position : Geometry::handles)
        handles_.push_back(new NudgeResizeHandleWidget(position, callbacks, this));
    closeButton_ = new NudgeCloseButtonWidget(model_, std::move(onClose), sources_.language, this);
    closeButton_->hide();

    if (const auto stored = sources_.standard ? NumberPair::get(*sources_.standard, ContextSettings::Keys::nudgeWindowSize)
                                              : std::nullopt) {
        cardSize_ = Geometry::loadedCardSize({ stored->first, stored->second });
        model_.setFillsWindow(true);
    } else {
        model_.setFillsWindow(false);
    }
    subscription_ = model_.onChange().add([this] { updateCloseButton(); });
    updateCloseButton();
    keepClearTimer_.setInterval(sources_.keepClearInterval);
    QObject::connect(&keepClearTimer_, &QTimer::timeout, this, [this] {
        const Size card = shownCardSize();
        if (const auto moved = placement(card); moved && alignedQtRect(moved->window) != geometry())
            place(card.width, card.height);
    });

}

NudgeWindowPanel::~NudgeWindowPanel()
{
    model_.onChange().remove(subscription_);
}

NudgeResizeHandleWidget& NudgeWindowPanel::handle(Geometry::Handle position) const
{
    for (auto* handle : handles_)
        if (handle->handle() == position)
            return *handle;
    return *handles_.front();
}

NudgeWindowPanel::Screens NudgeWindowPanel::screens() const
{
    if (sources_.screens)
        return sources_.screens();
    Screens result;
    QList<QScreen*> all = QGuiApplication::screens();
    if (QScreen* primary = QGuiApplication::primaryScreen(); primary && all.removeOne(primary))
        all.prepend(primary);
    for (const QScreen* screen : all)
        result.push_back({ rectOf(screen->geometry()), rectOf(screen->availableGeometry()) });
    return result;
}

Size NudgeWindowPanel::shownCardSize() const
{
    return cardSize_.value_or(Size { double(card_->sizeHint().width()), double(card_->sizeHint().height()) });
}

void NudgeWindowPanel::show()
{
    dragOffset_.reset();
    topRight_.reset();
    const Screens all = screens();
    if (const auto stored = sources_.standard ? NumberPair::get(*sources_.standard, ContextSettings::Keys::nudgeWindowTopRight)
                                              : std::nullopt) {
        const Point corner { stored->first, stored->second };
        if (Geometry::screenContaining(corner, all))
            topRight_ = corner;
    }
    keepsDefaultCorner_ = !topRight_ || *topRight_ == Geometry::defaultTopRight(all);
    const Size size = shownCardSize();
    place(size.width, size.height);
    if (keepsDefaultCorner_ && sources_.keepClear)
        keepClearTimer_.start();
    // The window manager drops a window's states when it is withdrawn, and reads them again
    // when it is mapped: the unmapped window is marked before every showing.
    if (sources_.x11 && !isVisible())
        sources_.x11->markFloating(static_cast<std::uint32_t>(winId()));
    QWidget::show();
    raise();
}

void NudgeWindowPanel::orderOut()
{
    dragOffset_.reset();
    keepClearTimer_.stop();
    hide();
}

void NudgeWindowPanel::place(double width, double height)
{
    const auto placed = placement({ width, height });
    if (!placed)
        return;
    // Below what it keeps clear of, it still stands at the default corner.
    topRight_ = keepsDefaultCorner_ ? Geometry::defaultTopRight(screens()) : placed->topRight;
    setFrame(placed->window);
}

std::optional<NudgePanelGeometry::Placement> NudgeWindowPanel::placement(Size card) const
{
    // At the default corner the card keeps clear of the buttons in title bars there, and of the
    // areas the programs' windows mark (the main window's inspector header, the monitor's header).
    if (!keepsDefaultCorner_)
        return Geometry::place(card, topRight_, screens());
    return Geometry::place(card, std::nullopt, screens(), sources_.keepClear ? sources_.keepClear() : std::vector<Rect> {});
}

void NudgeWindowPanel::moveWithPointer()
{
    dragOffset_ = QCursor::pos() - geometry().topLeft();
    if (QWindow* handle = windowHandle())
        handle->startSystemMove();
}

void NudgeWindowPanel::handleResize(const Rect& window)
{
    keepsDefaultCorner_ = false;
    keepClearTimer_.stop();
    cardSize_ = Geometry::cardSize(window);
    model_.setFillsWindow(true);
    setFrame(window);
}

void NudgeWindowPanel::saveCardSize()
{
    if (cardSize_ && sources_.standard)
        NumberPair::set(*sources_.standard, ContextSettings::Keys::nudgeWindowSize, cardSize_->width, cardSize_->height);
}

void NudgeWindowPanel::saveTopRight()
{
    // The user's drag goes on while the button that pressed the card is held; a move that comes
    // in after the release is the drag's still where the window lies where the pointer took it.
    if (dragOffset_) {
        const bool held = sources_.isPrimaryButtonDown && sources_.isPrimaryButtonDown();
        const bool withPointer = (QCursor::pos() - *dragOffset_ - geometry().topLeft()).manhattanLength() <= 1;
        if (!held && !withPointer)
            dragOffset_.reset();
    }
    if (keepsDefaultCorner_ && !dragOffset_) {
        // Placed here, or moved by the window manager: the card still stands at the default
        // corner, and goes back below what it keeps clear of at its next look.
        if (sources_.standard && topRight_)
            NumberPair::set(*sources_.standard, ContextSettings::Keys::nudgeWindowTopRight, topRight_->x, topRight_->y);
        return;
    }
    // Dragged by the user, or resized: the card stays where it went.
    const Rect frame = rectOf(geometry());
    keepsDefaultCorner_ = false;
    keepClearTimer_.stop();
    topRight_ = Geometry::topRight(frame);
    if (sources_.standard)
        NumberPair::set(*sources_.standard, ContextSettings::Keys::nudgeWindowTopRight, topRight_->x, topRight_->y);
}

void NudgeWindowPanel::setFrame(const Rect& window)
{
    setGeometry(alignedQtRect(window));
    layoutChildren();
}

void NudgeWindowPanel::moveEvent(QMoveEvent*)
{
    saveTopRight();
}

void NudgeWindowPanel::resizeEvent(QResizeEvent*)
{
    layoutChildren();
    saveTopRight();
}

void NudgeWindowPanel::layoutChildren()
{
    const Size window { double(width()), double(height()) };
    card_->setGeometry(alignedQtRect(Geometry::cardRect(window)));
    for (auto* handle : handles_)
        handle->setGeometry(alignedQtRect(Geometry::handleRect(handle->handle(), window)));
    closeButton_->setGeometry(alignedQtRect(Geometry::closeButtonRect()));
    closeButton_->raise();
}

void NudgeWindowPanel::updateCloseButton()
{
    const bool shows = model_.isCardHovered() || model_.isCloseHovered();
    if (shows == showsCloseButton_)
        return;
    showsCloseButton_ = shows;
    closeButton_->setVisible(shows);
}

void NudgeWindowPanel::paintEvent(QPaintEvent*)
{
    if (sources_.isTranslucent)
        return;
    // Without a compositing manager nothing shows through the window, so it is not cut to the
    // card's rounded shape, which would cut the corner handles with it: the window is the card,
    // its margin in the card's colour, edged as the sheets are.
    QPainter painter(this);
    painter.fillRect(rect(), QtTheme::color(ColorToken::surface));
    SheetWindow::paintEdge(*this, painter);
}

} // namespace quorvel

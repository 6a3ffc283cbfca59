#include "Quorvel/Permissions/PermissionGuidePanel.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <QVBoxLayout>

#include "Foundation/Log.hpp"
#include "Platform/X11/X11FloatingWindow.hpp"

#include "Quorvel/Permissions/PermissionGuide.hpp"
#include "Quorvel/Permissions/PermissionLabels.hpp"
#include "SharedUI/Sheets/WindowPlacement.hpp"
#include "SharedUI/Language/QtLanguage.hpp"
#include "SharedUI/Theme/QtTheme.hpp"

namespace quorvel {
namespace {

constexpr int panelWidth = 380;
constexpr double cornerRadius = 16;

// Whether a compositing manager shows what lies behind the panel's rounded corners.
bool isCompositing()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    try {
        return X11FloatingWindow().isCompositing();
    } catch (const std::exception& error) {
        Log("app").error(std::string("The permission guide cannot ask for a compositing manager: ") + error.what());
        return false;
    }
}

} // namespace

PermissionGuidePanel::PermissionGuidePanel(PermissionGuide& guide, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , guide_(guide)
    , isTranslucent_(isCompositing())
{
    setObjectName(QStringLiteral("permissionGuidePanel"));
    setAttribute(Qt::WA_TranslucentBackground, isTranslucent_);
    setFixedWidth(panelWidth);
    auto* column = new QVBoxLayout(this); // owned by this widget
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    title_ = permissionLabel({}, TextStyle::headlineSemibold, ColorToken::label, this);
    column->addWidget(title_);
    accessibilitySwitch_ = new QCheckBox(this); // owned by this widget
    accessibilitySwitch_->setObjectName(QStringLiteral("accessibilitySwitch"));
    column->addWidget(accessibilitySwitch_);
    lines_ = permissionLabel({}, TextStyle::body, ColorToken::label, this);
    column->addWidget(lines_);
    column->addSpacing(4);
    auto* helperLine = new QHBoxLayout; // owned by the column
    helper_ = permissionLabel({}, TextStyle::subheadline, ColorToken::secondaryLabel, this);
    helperLine->addWidget(helper_, 1);
    launchHelper_ = new QPushButton(this); // owned by this widget
    launchHelper_->setObjectName(QStringLiteral("launchHelper"));
    helperLine->addWidget(launchHelper_, 0, Qt::AlignVCenter);
    column->addLayout(helperLine);
    autostart_ = permissionLabel({}, TextStyle::subheadline, ColorToken::secondaryLabel, this);
    column->addWidget(autostart_);
    auto* buttons = new QHBoxLayout; // owned by the column
    buttons->addStretch(1);
    close_ = new QPushButton(this); // owned by this widget
    close_->setObjectName(QStringLiteral("closeGuide"));
    buttons->addWidget(close_);
    column->addLayout(buttons);

    connect(accessibilitySwitch_, &QCheckBox::clicked, this, [this](bool on) { guide_.setAccessibilityEnabled(on); });
    connect(launchHelper_, &QPushButton::clicked, this, [this] { guide_.launchHelper(); });
    connect(close_, &QPushButton::clicked, this, [this] { guide_.close(); });
    subscription_ = guide_.onChange().add([this] { follow(); });
    follow();
    QtLanguage::followChanges(*this, [this] {
        if (guide_.isOpen())
            showContent();
    });
}

PermissionGuidePanel::~PermissionGuidePanel()
{
    guide_.onChange().remove(subscription_);
}

void PermissionGuidePanel::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    guide_.close();
}

bool PermissionGuidePanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == owner_ && isVisible()) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            placeBesideOwner();
            break;
        case QEvent::Hide:
            // A window closed (not one minimised) is followed no more: the help stays where it is.
            if (!event->spontaneous())
                followOwner(nullptr);
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PermissionGuidePanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath surface;
    if (isTranslucent_)
        surface.addRoundedRect(card, cornerRadius, cornerRadius);
    else
        surface.addRect(card); // the window's own edge is the card's
    painter.fillPath(surface, QtTheme::color(ColorToken::surface, isTranslucent_ ? 0.96 : 1));
    painter.setPen(QPen(QtTheme::color(ColorToken::separator), 1));
    painter.drawPath(surface);
}

void PermissionGuidePanel::follow()
{
    if (!guide_.isOpen()) {
        followOwner(nullptr);
        hide();
        return;
    }
    showContent();
    if (!isVisible()) {
        followOwner(findOwner());
        placeBesideOwner();
        show();
        raise();
    }
}

QWidget* PermissionGuidePanel::findOwner() const
{
    // The owner is the window the guide was opened from: onboarding, the main window's gate or
    // the settings window, the one with the focus (the widgets may learn of it a moment later).
    QWidget* owner = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != this && window->isVisible() && window->windowHandle() == QGuiApplication::focusWindow())
            owner = window;
    }
    return owner;
}

void PermissionGuidePanel::followOwner(QWidget* owner)
{
    if (owner_ == owner)
        return;
    if (owner_)
        owner_->removeEventFilter(this);
    owner_ = owner;
    if (owner_)
        owner_->installEventFilter(this);
}

void PermissionGuidePanel::placeBesideOwner()
{
    if (!owner_)
        return;
    const QScreen* screen = owner_->screen();
    if (!screen)
        return;
    const auto rectOf = [](const QRect& rect) {
        return Rect { double(rect.x()), double(rect.y()), double(rect.width()), double(rect.height()) };
    };
    // Beside the owner's frame, level with the top of its content: the panel has no title bar.
    const QRect frame = owner_->frameGeometry();
    const QRect besides(frame.x(), owner_->geometry().y(), frame.width(), frame.height());
    const Point corner = WindowPlacement::beside(
        rectOf(besides), { double(width()), double(height()) }, rectOf(screen->availableGeometry()));
    move(static_cast<int>(corner.x), static_cast<int>(corner.y));
}

void PermissionGuidePanel::showContent()
{
    const auto content = guide_.content();
    setWindowTitle(QString::fromStdString(content.title));
    title_->setText(QString::fromStdString(content.title));
    QStringList lines;
    for (const auto& line : content.lines)
        lines.append(QString::fromStdString(line));
    lines_->setText(lines.join(QStringLiteral("\n\n")));
    accessibilitySwitch_->setVisible(content.accessibilitySwitch.has_value());
    if (content.accessibilitySwitch) {
        accessibilitySwitch_->setText(QString::fromStdString(*content.accessibilitySwitch));
        accessibilitySwitch_->setChecked(guide_.status().accessibility == AccessibilitySwitch::State::on);
    }
    helper_->setText(QString::fromStdString(content.helper));
    launchHelper_->setVisible(content.launchHelper.has_value());
    if (content.launchHelper)
        launchHelper_->setText(QString::fromStdString(*content.launchHelper));
    autostart_->setText(QString::fromStdString(content.autostart));
    close_->setText(QString::fromStdString(content.close));
    layout()->activate();
    setFixedHeight(layout()->totalHeightForWidth(panelWidth));
}

} // namespace quorvel

#include "Quorvel/Settings/SettingsWindow.hpp"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>

#include "Foundation/MainExecutor.hpp"
#include "Platform/UserDefaults.hpp"
#include "Quorvel/Settings/SettingsPages.hpp"
#include "SharedUI/QtFonts.hpp"
#include "SharedUI/QtTheme.hpp"
#include "SharedUI/SymbolIcons.hpp"

namespace quorvel {

namespace {

constexpr int tileSide = 20;
constexpr int sectionGap = 10;
constexpr int tabRole = Qt::UserRole;

// A tab's tile: a rounded square in the tab's colour with its symbol in white.
QIcon tabTile(SettingsTab tab, double scale)
{
    const int side = static_cast<int>(tileSide * scale);
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, 0, tileSide, tileSide), tileSide * 0.25, tileSide * 0.25);
    painter.fillPath(shape, QtTheme::color(SystemColors::color(SettingsTabs::tint(tab))));
    const QImage glyph = SymbolIcons::image(SettingsTabs::symbol(tab), static_cast<int>(tileSide * 0.7 * scale), Qt::white);
    if (!glyph.isNull()) {
        const double inset = tileSide * 0.15;
        painter.drawImage(QRectF(inset, inset, tileSide * 0.7, tileSide * 0.7), glyph);
    }
    // The tile keeps its colour on the selected row.
    QIcon icon;
    const QPixmap pixmap = QPixmap::fromImage(image);
    icon.addPixmap(pixmap, QIcon::Normal);
    icon.addPixmap(pixmap, QIcon::Selected);
    return icon;
}

} // namespace

SettingsWindow::SettingsWindow(Environment environment, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , environment_(std::move(environment))
    , sections_(environment_.pages->listed(environment_.hasAccountServer))
    , sidebar_(new QListWidget(this))
    , host_(new QStackedWidget(this))
{
    setFixedSize(width, height);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    sidebar_->setFixedWidth(sidebarWidth);
    sidebar_->setFocusPolicy(Qt::NoFocus);
    sidebar_->setFrameShape(QFrame::NoFrame);
    sidebar_->setIconSize(QSize(tileSide, tileSide));
    sidebar_->setFont(QtFonts::font(TextStyle::body));
    layout->addWidget(sidebar_);
    layout->addWidget(host_, 1);
    fillSidebar();

    connect(sidebar_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (item && !isSelectingRow_)
            selection_.set(static_cast<SettingsTab>(item->data(tabRole).toInt()));
    });
    // A selection is handled one event-loop turn after it was made, never inside the write.
    selectionListener_ = selection_.onChange().add([this] {
        QTimer::singleShot(0, this, [this] { followSelection(); });
    });
    settingsObserver_ = environment_.center->addObserver(UserDefaults::didChangeNotification, MainExecutor::get(),
        [window = QPointer<SettingsWindow>(this)](const Notification&) {
            if (window)
                window->showTexts();
        });
    show(selection_.get());
}

SettingsWindow::~SettingsWindow()
{
    selection_.onChange().remove(selectionListener_);
}

void SettingsWindow::open()
{
    QWidget::show();
    raise();
    activateWindow();
}

QWidget* SettingsWindow::page(SettingsTab tab) const
{
    const auto found = pages_.find(tab);
    return found == pages_.end() ? nullptr : found->second;
}

void SettingsWindow::fillSidebar()
{
    const double scale = devicePixelRatioF();
    bool first = true;
    for (const auto& section : sections_) {
        if (!first) {
            // Sections are set apart by spacing only.
            auto* gap = new QListWidgetItem(sidebar_);
            gap->setFlags(Qt::NoItemFlags);
            gap->setSizeHint(QSize(sidebarWidth, sectionGap));
        }
        first = false;
        for (const SettingsTab tab : section) {
            auto* item = new QListWidgetItem(tabTile(tab, scale), {}, sidebar_);
            item->setData(tabRole, static_cast<int>(tab));
        }
    }
    showTexts();
}

void SettingsWindow::showTexts()
{
    const auto language = environment_.language();
    for (int row = 0; row < sidebar_->count(); ++row) {
        auto* item = sidebar_->item(row);
        if (item->flags() != Qt::NoItemFlags)
            item->setText(QString::fromStdString(SettingsTabs::title(static_cast<SettingsTab>(item->data(tabRole).toInt()), language)));
    }
    if (shown_)
        setWindowTitle(QString::fromStdString(SettingsTabs::title(*shown_, language)));
}

void SettingsWindow::followSelection()
{
    const SettingsTab tab = selection_.get();
    if (shown_ == tab || !environment_.pages->has(tab))
        return;
    if (!pages_.contains(tab)) {
        // Building a page can take a moment: the sidebar shows the new row first.
        sidebar_->repaint();
    }
    show(tab);
}

void SettingsWindow::show(SettingsTab tab)
{
    auto found = pages_.find(tab);
    if (found == pages_.end()) {
        auto page = environment_.pages->make(tab);
        if (!page)
            return;
        found = pages_.emplace(tab, page.get()).first;
        host_->addWidget(page.release()); // the host owns it from here
    }
    host_->setCurrentWidget(found->second);
    shown_ = tab;
    setWindowTitle(QString::fromStdString(SettingsTabs::title(tab, environment_.language())));
    isSelectingRow_ = true;
    for (int row = 0; row < sidebar_->count(); ++row) {
        auto* item = sidebar_->item(row);
        if (item->flags() != Qt::NoItemFlags && item->data(tabRole).toInt() == static_cast<int>(tab))
            sidebar_->setCurrentItem(item);
    }
    isSelectingRow_ = false;
}

} // namespace quorvel

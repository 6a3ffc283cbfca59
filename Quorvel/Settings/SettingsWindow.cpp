#include "Quorvel/Settings/SettingsWindow.hpp"

#include <cmath>

#include <QAction>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QScreen>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTimer>

#include "Quorvel/Settings/SettingsIconRenderer.hpp"
#include "Quorvel/Settings/SettingsIconTile.hpp"
#include "Quorvel/Settings/SettingsPages.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Sheets/SheetWindow.hpp"
#include "SharedUI/Widgets/FocusEffects.hpp"
#include "SharedUI/Language/QtLanguage.hpp"

namespace quorvel {

namespace {

constexpr int sidebarTileSide = 20;
constexpr int sectionGap = 10;
constexpr int tabRole = Qt::UserRole;

constexpr int tileRole = Qt::UserRole + 1;
constexpr int sidebarRowHeight = 28;
constexpr int rowInset = 10; // between the sidebar's edges and a row's highlight
constexpr int tileLeading = 8; // inside the highlight
constexpr int titleGap = 8;

// The tab list. Qt's list tells assistive technology that its current row took the focus at every
// change of the row, also while the keyboard is elsewhere or the window is hidden, so a reader
// would announce "General" as the app prepares the window. It tells it only while it has the keyboard.
class SidebarList : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override
    {
        if (hasFocus())
            QListWidget::currentChanged(current, previous);
        else
            QAbstractItemView::currentChanged(current, previous);
    }
};

// Draws a tab's row as a sidebar does: the tile, the title, and a rounded highlight inset from the
// sidebar's edges on the selected row. The tile's shadow may reach beyond the tile's frame.
class SidebarDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!(index.flags() & Qt::ItemIsSelectable))
            return QStyledItemDelegate::sizeHint(option, index);
        return { SettingsWindow::sidebarWidth, sidebarRowHeight };
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!(index.flags() & Qt::ItemIsSelectable))
            return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRectF row = QRectF(option.rect).adjusted(rowInset, 1, -rowInset, -1);
        const bool isSelected = option.state & QStyle::State_Selected;
        if (isSelected) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(QtTheme::color(ColorToken::accent));
            painter->drawRoundedRect(row, 6, 6);
        }
        const QImage tile = index.data(tileRole).value<QImage>();
        const double tileTop = std::round(row.center().y() - sidebarTileSide / 2.0);
        if (!tile.isNull()) {
            const double overhang = (tile.width() / tile.devicePixelRatio() - sidebarTileSide) / 2;
            painter->drawImage(QPointF(row.left() + tileLeading - overhang, tileTop - overhang), tile);
        }
        const QRectF title(row.left() + tileLeading + sidebarTileSide + titleGap, row.top(),
            row.width() - tileLeading - sidebarTileSide - titleGap - tileLeading, row.height());
        painter->setFont(option.font);
        painter->setPen(QtTheme::color(isSelected ? ColorToken::onAccent : ColorToken::label));
        const QString text = QFontMetricsF(option.font).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, title.width());
        painter->drawText(title, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text);
        painter->restore();
    }
};

} // namespace

SettingsWindow::SettingsWindow(Environment environment, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , environment_(std::move(environment))
    , sections_(environment_.pages->listed(environment_.hasAccountServer))
    , sidebar_(new SidebarList(this))
    , host_(new QStackedWidget(this))
{
    setFixedSize(width, height);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    sidebar_->setFixedWidth(sidebarWidth);
    // The keyboard reaches the list as any other, with no focus ring around it; the arrows pick
    // the tabs, over the section gaps.
    sidebar_->setFocusPolicy(Qt::StrongFocus);
    FocusEffects::switchOff(*sidebar_);
    sidebar_->setFrameShape(QFrame::NoFrame);
    sidebar_->setItemDelegate(new SidebarDelegate(sidebar_));
    sidebar_->setFont(QtFonts::font(TextStyle::body));
    layout->addWidget(sidebar_);
    layout->addWidget(host_, 1);
    fillSidebar();
    QtLanguage::follow(*this, [this] { showTexts(); });

    connect(sidebar_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (item && !isSelectingRow_)
            selection_.set(static_cast<SettingsTab>(item->data(tabRole).toInt()));
    });
    // A selection is handled one event-loop turn after it was made, never inside the write.
    selectionListener_
        = selection_.onChange().add([this] { QTimer::singleShot(0, this, [this] { followSelection(); }); });
    show(selection_.get());

    // Ctrl+Tab and Ctrl+Shift+Tab go round the tabs from anywhere in the window.
    const auto addStep = [this](QList<QKeySequence> keys, int steps) {
        auto* step = new QAction(this);
        step->setShortcuts(keys);
        addAction(step);
        connect(step, &QAction::triggered, this,
            [this, steps] { selection_.set(SettingsTabs::stepped(sections_, selection_.get(), steps)); });
    };
    addStep({ QKeySequence(Qt::CTRL | Qt::Key_Tab) }, 1);
    addStep({ QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab) }, -1);
}

boost::asio::awaitable<void> SettingsWindow::prewarmTiles(bool hasAccountServer)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double scale = screen ? screen->devicePixelRatio() : 2;
    std::vector<std::string> symbols;
    for (const auto& section : SettingsTabs::sections(hasAccountServer)) {
        for (const SettingsTab tab : section)
            symbols.emplace_back(SettingsTabs::symbol(tab));
    }
    co_await SettingsIconRenderer::prewarm(std::move(symbols), sidebarTileSide, scale);
}

SettingsWindow::~SettingsWindow()
{
    selection_.onChange().remove(selectionListener_);
}

void SettingsWindow::open()
{
    // The first opening centres the window on its screen; later ones find it where it was left.
    if (!hasOpened_) {
        hasOpened_ = true;
        SheetWindow::centreOnScreen(*this);
    }
    // Minimised through the window manager, it comes back too.
    setWindowState(windowState() & ~Qt::WindowMinimized);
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
            auto* item = new QListWidgetItem(sidebar_);
            item->setData(tabRole, static_cast<int>(tab));
            const SettingsIconTile tile(std::string(SettingsTabs::symbol(tab)),
                QtTheme::color(SystemColors::color(SettingsTabs::tint(tab))), sidebarTileSide);
            item->setData(tileRole, tile.image(scale));
        }
    }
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

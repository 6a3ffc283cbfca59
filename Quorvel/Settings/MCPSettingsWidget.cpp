#include "Quorvel/Settings/MCPSettingsWidget.hpp"

#include <QFontDatabase>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include "Quorvel/Settings/CopyMark.hpp"
#include "Quorvel/Settings/MCPUsageExamplesWidget.hpp"
#include "Quorvel/Settings/SettingsNote.hpp"
#include "SharedUI/Widgets/ActivityIndicatorWidget.hpp"
#include "SharedUI/Widgets/GroupBoxWidget.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"
#include "SharedUI/Language/QtLanguage.hpp"

namespace quorvel {

namespace {

using Control = MCPSettingsPage::Control;

QLabel* plainLabel(const std::string& text, TextStyle style, QWidget* parent)
{
    auto* label = new QLabel(parent); // owned by the parent
    label->setTextFormat(Qt::PlainText);
    label->setFont(QtFonts::font(style));
    label->setText(QString::fromStdString(text));
    return label;
}

QLabel* secondaryLabel(const std::string& text, TextStyle style, QWidget* parent)
{
    auto* label = plainLabel(text, style, parent);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

// A filled green circle of 7 points.
class ConnectedDot : public QWidget {
public:
    explicit ConnectedDot(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(7, 7);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QtTheme::color(ColorToken::productive));
        painter.drawEllipse(QRectF(rect()));
    }
};

// The rounded box behind the configuration text.
class SnippetBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QtTheme::color(ColorToken::neutralFill, 0.6));
        painter.drawRoundedRect(QRectF(rect()), 6, 6);
    }
};

// A red triangle and the message in the red ink, at most two lines.
QWidget* warningLabel(const std::string& message, QWidget* parent, std::vector<QLabel*>& labels)
{
    auto* warning = new QWidget(parent);
    auto* line = new QHBoxLayout(warning);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(5);
    auto* symbol = new QLabel(warning);
    SymbolIcons::show(*symbol, "exclamationmark.triangle.fill", 11, ColorToken::destructive);
    line->addWidget(symbol, 0, Qt::AlignTop);
    auto* text = plainLabel(message, TextStyle::subheadline, warning);
    text->setWordWrap(true);
    QtTheme::setColor(*text, QPalette::WindowText, ColorToken::redInk);
    text->setMaximumHeight(text->fontMetrics().lineSpacing() * 2);
    line->addWidget(text, 1);
    labels.push_back(text);
    return warning;
}

// The spinner, dot or text of a state, with its label, spaced 5 apart.
QWidget* stateMark(const MCPSettingsPage::Row& row, QWidget* parent)
{
    auto* mark = new QWidget(parent);
    auto* line = new QHBoxLayout(mark);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(5);
    if (row.control == Control::connected)
        line->addWidget(new ConnectedDot(mark), 0, Qt::AlignVCenter);
    else if (row.control != Control::notFound)
        line->addWidget(new ActivityIndicatorWidget(ActivityIndicatorWidget::Size::mini, mark), 0, Qt::AlignVCenter);
    line->addWidget(secondaryLabel(row.label.value_or(""), TextStyle::body, mark), 0, Qt::AlignVCenter);
    return mark;
}

} // namespace

MCPClientRowWidget::MCPClientRowWidget(
    const MCPSettingsPage::Row& row, const std::string& connectTitle, std::function<void()> onClick, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this); // owned by this row
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(3);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(plainLabel(row.title, TextStyle::body, this), 0, Qt::AlignVCenter);
    header->addStretch(1);
    header->addSpacing(8);
    trailing_ = new QWidget(this);
    if (row.button) {
        auto* line = new QHBoxLayout(trailing_);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        if (row.control == Control::connected)
            line->addWidget(stateMark(row, trailing_), 0, Qt::AlignVCenter);
        button_ = new QPushButton(QString::fromStdString(*row.button), trailing_);
        QObject::connect(button_, &QPushButton::clicked, this, std::move(onClick));
        line->addWidget(button_);
    } else {
        // A hidden Connect button holds the place; the mark stands over it at its trailing edge
        // and may reach beyond its leading edge, as a wider text needs.
        auto* place = new QHBoxLayout(trailing_);
        place->setContentsMargins(0, 0, 0, 0);
        auto* placeholder = new QPushButton(QString::fromStdString(connectTitle), trailing_);
        QSizePolicy keep = placeholder->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        placeholder->setSizePolicy(keep);
        placeholder->hide();
        place->addWidget(placeholder);
        mark_ = stateMark(row, this);
        trailing_->installEventFilter(this);
    }
    header->addWidget(trailing_, 0, Qt::AlignVCenter);
    column->addLayout(header);

    if (row.note) {
        auto* note = secondaryLabel(*row.note, TextStyle::subheadline, this);
        note->setWordWrap(true);
        column->addWidget(note);
    }
    for (const auto& warning : row.warnings)
        column->addWidget(warningLabel(warning, this, warnings_));
}

bool MCPClientRowWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == trailing_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        const QSize size = mark_->sizeHint();
        const QRect place = trailing_->geometry();
        mark_->setGeometry(
            place.right() + 1 - size.width(), place.center().y() - size.height() / 2, size.width(), size.height());
    }
    return QWidget::eventFilter(watched, event);
}

MCPSettingsWidget::MCPSettingsWidget(std::unique_ptr<MCPSettingsPage> page, QWidget* parent)
    : QWidget(parent)
    , page_(std::move(page))
    , mark_(new CopyMark([this] { showCopyIcon(); }, this))
{
    auto* outer = new QVBoxLayout(this); // owned by this widget
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    outer->addWidget(scroll);

    auto* body = new QWidget;
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(20, 20, 20, 20);
    bodyColumn->setSpacing(8);
    auto* about = secondaryLabel("", TextStyle::body, body);
    about->setWordWrap(true);
    bodyColumn->addWidget(about);

    auto* box = new GroupBoxWidget(body);
    auto* boxColumn = new QVBoxLayout(box);
    boxColumn->setContentsMargins(0, 4, 0, 4);
    boxColumn->setSpacing(0);
    auto* rowsHolder = new QWidget(box);
    rows_ = new QVBoxLayout(rowsHolder);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(0);
    boxColumn->addWidget(rowsHolder);

    // The configuration for any other client.
    auto* other = new QWidget(box);
    auto* otherColumn = new QVBoxLayout(other);
    otherColumn->setContentsMargins(12, 10, 12, 10);
    otherColumn->setSpacing(6);
    auto* otherTitle = plainLabel("", TextStyle::body, other);
    otherColumn->addWidget(otherTitle);
    auto* snippetBox = new SnippetBox(other);
    auto* snippetLine = new QHBoxLayout(snippetBox);
    snippetLine->setContentsMargins(10, 10, 10, 10);
    snippetLine->setSpacing(8);
    snippet_ = plainLabel(page_->snippet(), TextStyle::subheadline, snippetBox);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(QtFonts::font(TextStyle::subheadline).pixelSize());
    snippet_->setFont(mono);
    snippet_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    snippet_->setWordWrap(true); // a long path goes on over lines within the page's width
    snippetLine->addWidget(snippet_, 1, Qt::AlignTop); // all the width the copy button leaves
    copy_ = new QToolButton(snippetBox);
    copy_->setAutoRaise(true);
    copy_->setIconSize(QSize(13, 13));
    QObject::connect(
        copy_, &QToolButton::clicked, this, [this] { mark_->copy(QString::fromStdString(page_->snippet())); });
    snippetLine->addWidget(copy_, 0, Qt::AlignTop);
    otherColumn->addWidget(snippetBox);
    otherColumn->addWidget(settingsNote([this] { return page_->text("mcpPasteConfigNote"); }));
    boxColumn->addWidget(other);
    bodyColumn->addWidget(box);

    bodyColumn->addSpacing(12);
    examples_ = new MCPUsageExamplesWidget([this] { return page_->language(); }, body);
    bodyColumn->addWidget(examples_);
    bodyColumn->addStretch(1);
    scroll->setWidget(body);

    showCopyIcon();

    listener_ = page_->onChange().add([this] { rebuildRows(); });
    QObject::connect(
        qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focused) { focusChanged(focused); });
    QtLanguage::follow(*this, [this, about, otherTitle] {
        about->setText(QString::fromStdString(page_->text("mcpSettingsAbout")));
        otherTitle->setText(QString::fromStdString(page_->text("mcpOtherClients")));
        const QString copyTitle = QString::fromStdString(page_->text("mcpCopyConfig"));
        copy_->setToolTip(copyTitle);
        copy_->setAccessibleName(copyTitle);
        rebuildRows(); // the rows' titles, states and notes
    });
}

MCPSettingsWidget::~MCPSettingsWidget()
{
    page_->onChange().remove(listener_);
}

MCPClientRowWidget* MCPSettingsWidget::row(MCPClientTool tool) const
{
    const auto found = rowWidgets_.find(tool);
    return found == rowWidgets_.end() ? nullptr : found->second;
}

bool MCPSettingsWidget::showsCopied() const
{
    return mark_->copied().has_value();
}

void MCPSettingsWidget::showCopyIcon()
{
    copy_->setIcon(SymbolIcons::icon(showsCopied() ? "checkmark" : "doc.on.doc", ColorToken::secondaryLabel));
}

void MCPSettingsWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    page_->appear();
}

void MCPSettingsWidget::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    page_->disappear();
}

void MCPSettingsWidget::focusChanged(QWindow* focused)
{
    if (focused && focused == window()->windowHandle())
        page_->settingsWindowBecameKey();
}

void MCPSettingsWidget::rebuildRows()
{
    auto rows = page_->rows();
    if (rows == shownRows_ && !rowWidgets_.empty())
        return;
    for (auto& [tool, widget] : rowWidgets_) {
        widget->hide();
        rows_->removeWidget(widget);
        widget->deleteLater(); // a row's button may be what led here
    }
    rowWidgets_.clear();
    const std::string connectTitle = page_->text("mcpConnect");
    for (const auto& row : rows) {
        const MCPClientTool tool = row.tool;
        const bool disconnects = row.control == Control::connected;
        auto* widget = new MCPClientRowWidget(
            row, connectTitle,
            [this, tool, disconnects] {
                if (disconnects)
                    page_->disconnect(tool);
                else
                    page_->connect(tool);
            },
            rows_->parentWidget());
        rows_->addWidget(widget);
        rowWidgets_.emplace(tool, widget);
    }
    shownRows_ = std::move(rows);
}

} // namespace quorvel

#include "Quorvel/Settings/ModelSettingsWidget.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "Quorvel/Settings/ConnectionSheetWidget.hpp"
#include "Quorvel/Settings/SettingsListButtons.hpp"
#include "SharedUI/Widgets/ActivityIndicatorWidget.hpp"
#include "SharedUI/Sheets/DialogSheetWidget.hpp"
#include "SharedUI/Widgets/GroupBoxWidget.hpp"
#include "SharedUI/Widgets/ScrollIntoView.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"
#include "SharedUI/Language/QtLanguage.hpp"

namespace quorvel {

namespace {

QLabel* plainLabel(const std::string& text, TextStyle style, ColorToken ink, QWidget* parent)
{
    auto* label = new QLabel(parent); // owned by the parent
    label->setTextFormat(Qt::PlainText);
    label->setFont(QtFonts::font(style));
    label->setText(QString::fromStdString(text));
    QtTheme::setColor(*label, QPalette::WindowText, ink);
    return label;
}

// A filled circle of 7 points in a status colour.
class StatusDot : public QWidget {
public:
    StatusDot(ColorToken token, QWidget* parent) : QWidget(parent), token_(token) { setFixedSize(7, 7); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QtTheme::color(token_));
        painter.drawEllipse(QRectF(rect()));
    }

private:
    ColorToken token_;
};

} // namespace

ConnectionRowWidget::ConnectionRowWidget(const ModelSettingsPage::Row& row, const ModelSettingsPage& page,
    std::function<void()> onEdit, std::function<void()> onDelete, QWidget* parent)
    : QWidget(parent)
{
    auto* line = new QHBoxLayout(this); // owned by this widget
    line->setContentsMargins(12, 8, 12, 8);
    line->setSpacing(10);
    auto* symbol = new QLabel(this);
    symbol->setFixedWidth(20);
    symbol->setAlignment(Qt::AlignCenter);
    SymbolIcons::show(*symbol, row.symbol, 16, ColorToken::secondaryLabel);
    line->addWidget(symbol);

    auto* names = new QWidget(this);
    auto* column = new QVBoxLayout(names);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    column->addWidget(plainLabel(row.title, TextStyle::body, ColorToken::label, names));
    if (row.address) {
        auto* address = plainLabel(*row.address, TextStyle::subheadline, ColorToken::secondaryLabel, names);
        address->setText(address->fontMetrics().elidedText(address->text(), Qt::ElideMiddle, 320));
        column->addWidget(address);
    }
    line->addWidget(names, 1);

    if (row.statusText) {
        auto* status = new QWidget(this);
        auto* statusLine = new QHBoxLayout(status);
        statusLine->setContentsMargins(0, 0, 0, 0);
        statusLine->setSpacing(5);
        if (row.dot)
            statusLine->addWidget(new StatusDot(*row.dot, status));
        else
            statusLine->addWidget(new ActivityIndicatorWidget(ActivityIndicatorWidget::Size::mini, status));
        statusLine->addWidget(plainLabel(*row.statusText, TextStyle::body, ColorToken::secondaryLabel, status));
        line->addWidget(status);
    }
    auto* edit = SettingsListButtons::rowButton(
        "pencil", [&page] { return page.text("commonEdit"); }, this);
    QObject::connect(edit, &QToolButton::clicked, this, std::move(onEdit));
    line->addWidget(edit);
    auto* remove = SettingsListButtons::rowButton(
        "trash", [&page] { return page.text("commonDelete"); }, this);
    QObject::connect(remove, &QToolButton::clicked, this, std::move(onDelete));
    line->addWidget(remove);
    edit_ = edit;
    delete_ = remove;
}

ModelSettingsWidget::ModelSettingsWidget(std::unique_ptr<ModelSettingsPage> page, QWidget* parent)
    : QWidget(parent)
    , page_(std::move(page))
{
    auto* outer = new QVBoxLayout(this); // owned by this widget
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    outer->addWidget(scroll_);

    auto* body = new QWidget;
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(20, 20, 20, 20);
    box_ = new GroupBoxWidget(body);
    auto* boxColumn = new QVBoxLayout(box_);
    boxColumn->setContentsMargins(0, 4, 0, 4);
    boxColumn->setSpacing(0);
    auto* rowsHolder = new QWidget(box_);
    rows_ = new QVBoxLayout(rowsHolder);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(0);
    boxColumn->addWidget(rowsHolder);

    auto* add = SettingsListButtons::addButton([this] { return page_->text("modelSettingsAddConnection"); }, box_);
    QObject::connect(add, &QToolButton::clicked, this, [this] { page_->add(); });
    auto* addRow = new QHBoxLayout;
    addRow->setContentsMargins(8, 4, 8, 4);
    addRow->addWidget(add);
    addRow->addStretch();
    boxColumn->addLayout(addRow);
    add_ = add;

    bodyColumn->addWidget(box_);
    bodyColumn->addStretch();
    scroll_->setWidget(body);

    listener_ = page_->onChange().add([this] { refresh(); });
    rebuildRows();
    QtLanguage::followChanges(*this, [this] { rebuildRows(); }); // the rows' statuses
}

ModelSettingsWidget::~ModelSettingsWidget()
{
    page_->onChange().remove(listener_);
    delete sheet_;
    delete confirmation_;
}

ConnectionRowWidget* ModelSettingsWidget::row(const Uuid& id) const
{
    const auto found = rowWidgets_.find(id);
    return found == rowWidgets_.end() ? nullptr : found->second;
}

void ModelSettingsWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    page_->appear();
}

void ModelSettingsWidget::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    page_->disappear();
}

void ModelSettingsWidget::rebuildRows()
{
    auto rows = page_->rows();
    if (rows == shownRows_ && !rowWidgets_.empty())
        return;
    // The new rows take the old ones' place in one step, so that the list keeps its height and
    // the page its place.
    for (auto& [id, widget] : rowWidgets_) {
        rows_->removeWidget(widget);
        widget->hide();
        widget->deleteLater(); // a row's button may be what led here
    }
    rowWidgets_.clear();
    for (const auto& row : rows) {
        const auto id = row.connection.id;
        auto* widget = new ConnectionRowWidget(row, *page_, [this, id] { page_->edit(id); },
            [this, id] { page_->requestDelete(id); }, rows_->parentWidget());
        rows_->addWidget(widget);
        widget->show(); // counted at once by the layouts, which a scroll to it runs
        rowWidgets_.emplace(id, widget);
    }
    shownRows_ = std::move(rows);
}

void ModelSettingsWidget::refresh()
{
    rebuildRows();
    if (const auto target = page_->takeScrollTarget(); target && row(*target))
        scrollIntoView(*scroll_, *row(*target));
    presentSheet();
    presentConfirmation();
}

void ModelSettingsWidget::presentSheet()
{
    if (!page_->sheetTarget() || sheet_)
        return;
    QPointer<ModelSettingsWidget> self(this);
    auto* dialog = new ConnectionSheetWidget(
        std::make_shared<ConnectionSheet>(page_->store(), *page_->sheetTarget(), page_->services(),
            [self] {
                if (self && self->sheet_)
                    self->sheet_->accept();
            },
            page_->languageSource()),
        this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QDialog::finished, this, [this] {
        sheet_ = nullptr;
        page_->closeSheet();
    });
    sheet_ = dialog;
    dialog->open();
}

void ModelSettingsWidget::presentConfirmation()
{
    const auto deletion = page_->deletion();
    if (!deletion || confirmation_)
        return;
    QPointer<ModelSettingsWidget> self(this);
    auto* dialog = new DialogSheetWidget(DialogSheet(deletion->title, deletion->message, DialogSheet::Width::dialog,
                                             { DialogButton { page_->text("commonCancel"), DialogButton::Role::cancel,
                                                   false, false,
                                                   [self] {
                                                       if (self && self->confirmation_)
                                                           self->confirmation_->reject();
                                                   } },
                                                 DialogButton { page_->text("commonDelete"),
                                                     DialogButton::Role::destructive, false, false,
                                                     [self] {
                                                         if (self && self->confirmation_)
                                                             self->confirmation_->accept();
                                                     } } }),
        nullptr, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QDialog::finished, this, [this](int result) {
        confirmation_ = nullptr;
        if (result == QDialog::Accepted)
            page_->confirmDelete();
        else
            page_->cancelDelete();
    });
    confirmation_ = dialog;
    dialog->open();
}

} // namespace quorvel

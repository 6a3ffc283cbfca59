#include "Quorvel/ContextEditing/MergePickerWidget.hpp"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ContextCore/Text/LocalizedString.hpp"
#include "Quorvel/ContextEditing/MergeTitleLine.hpp"
#include "Quorvel/ContextEditing/SplitList.hpp"
#include "SharedUI/Sheets/SheetFields.hpp"
#include "SharedUI/Widgets/KeyLedHover.hpp"
#include "SharedUI/Widgets/OneLineLabel.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"

namespace quorvel {

// One offered context: its title line and detail line, tinted while highlighted; the pointer
// entering it or moving over it highlights it, unless the keys lead (KeyLedHover), and a click
// chooses it.
class MergePickerWidget::Row : public QWidget {
public:
    Row(const MergePickerView::Row& row, int index, std::shared_ptr<MergePickerView> picker, QWidget* parent)
        : QWidget(parent)
        , index_(index)
        , context_(row.context)
        , picker_(std::move(picker))
    {
        setFixedHeight(static_cast<int>(MergePickerView::rowHeight));
        setMouseTracking(true); // a pointer that moves again over the row it rested on takes it back
        auto* lines = new QVBoxLayout(this); // owned by the row
        lines->setContentsMargins(8, 0, 8, 0);
        lines->setSpacing(2);
        lines->addStretch();
        lines->addLayout(MergeTitleLine::make(row.context.name, row.project, this));
        lines->addWidget(new OneLineLabel(row.detail, TextStyle::subheadline, ColorToken::secondaryLabel, this));
        lines->addStretch();
    }

    void setHighlighted(bool isHighlighted)
    {
        if (isHighlighted_ == isHighlighted)
            return;
        isHighlighted_ = isHighlighted;
        update();
    }

protected:
    void enterEvent(QEnterEvent* event) override { takeHover(event->globalPosition().toPoint()); }
    void mouseMoveEvent(QMouseEvent* event) override { takeHover(event->globalPosition().toPoint()); }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            picker_->choose(context_);
    }
    void paintEvent(QPaintEvent*) override
    {
        if (!isHighlighted_)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 8, 8);
        painter.fillPath(shape, QtTheme::color(ColorToken::accent, 0.16));
    }

private:
    void takeHover(const QPoint& global)
    {
        if (KeyLedHover::pointerLeads(*this, global))
            picker_->setHighlighted(index_);
    }

    int index_;
    ContextRecord context_;
    std::shared_ptr<MergePickerView> picker_;
    bool isHighlighted_ = false;
};

MergePickerWidget::MergePickerWidget(std::shared_ptr<MergePickerView> picker, QWidget* parent)
    : QWidget(parent)
    , picker_(std::move(picker))
    , search_(new QLineEdit(this)) // owned by this widget
    , column_(new QWidget)
    , columnLayout_(new QVBoxLayout(column_)) // owned by the column
    , noMatchBox_(new ListBox(this)) // owned by this widget
    , noMatch_(new QLabel(noMatchBox_)) // owned by its box
{
    const auto language = picker_->language();
    SheetFields::setTitle(*search_, localizedString("contextMergeSearchPlaceholder", language));
    search_->installEventFilter(this);
    QObject::connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) { picker_->setQuery(text.toStdString()); });

    columnLayout_->setContentsMargins(4, 4, 4, 4);
    columnLayout_->setSpacing(0);
    list_ = new SplitList(MergePickerView::maximumListHeight, column_, this); // owned by this widget

    noMatch_->setTextFormat(Qt::PlainText);
    noMatch_->setAlignment(Qt::AlignCenter);
    noMatch_->setText(QString::fromStdString(localizedString("contextMergeNoMatch", language)));
    auto* noMatchBox = new QVBoxLayout(noMatchBox_); // owned by the box
    noMatchBox->setContentsMargins(0, 24, 0, 24);
    noMatchBox->addWidget(noMatch_);
    QtTheme::setColor(*noMatch_, QPalette::WindowText, ColorToken::secondaryLabel);
    noMatch_->setFont(QtFonts::font(TextStyle::body));

    auto* layout = new QVBoxLayout(this); // owned by this widget
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(search_);
    layout->addWidget(list_);
    layout->addWidget(noMatchBox_);

    listener_ = picker_->onChange().add([this] { refresh(); });
    refresh();
}

MergePickerWidget::~MergePickerWidget()
{
    picker_->onChange().remove(listener_);
}

void MergePickerWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    search_->setFocus();
}

bool MergePickerWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == search_ && event->type() == QEvent::KeyPress) {
        KeyLedHover::keysLead(list_->scrollArea()); // arrows and typing both move the highlight
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Down:
            return picker_->moveDown();
        case Qt::Key_Up:
            return picker_->moveUp();
        case Qt::Key_Return:
        case Qt::Key_Enter:
            picker_->submit();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MergePickerWidget::refresh()
{
    auto models = picker_->rowModels();
    std::vector<std::int64_t> ids;
    for (const auto& row : models)
        ids.push_back(row.context.id);
    const bool changed = ids != shownIDs_ || models.size() != shownRows_.size()
        || !std::equal(models.begin(), models.end(), shownRows_.begin(), [](const auto& shown, const auto& old) {
               return shown.context == old.context && shown.project == old.project && shown.detail == old.detail;
           });
    if (changed) {
        shownIDs_ = std::move(ids);
        shownRows_ = std::move(models);
        rebuildRows();
    }
    const int highlighted = picker_->highlighted();
    for (std::size_t index = 0; index < rows_.size(); ++index)
        static_cast<Row*>(rows_[index])->setHighlighted(static_cast<int>(index) == highlighted);
    if (highlighted >= 0 && highlighted < static_cast<int>(rows_.size()))
        list_->show(*rows_[static_cast<std::size_t>(highlighted)]);
}

void MergePickerWidget::rebuildRows()
{
    for (auto* row : std::exchange(rows_, {})) {
        columnLayout_->removeWidget(row);
        row->hide();
        row->deleteLater(); // it may be the row whose event changed the list
    }
    for (std::size_t index = 0; index < shownRows_.size(); ++index) {
        auto* row = new Row(shownRows_[index], static_cast<int>(index), picker_, column_); // owned by the column
        columnLayout_->addWidget(row);
        rows_.push_back(row);
    }
    list_->setVisible(!rows_.empty());
    noMatchBox_->setVisible(rows_.empty());
    list_->setFixedHeight(static_cast<int>(MergePickerView::listHeight(rows_.size())));
}

} // namespace quorvel

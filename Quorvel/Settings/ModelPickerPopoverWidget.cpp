#include "Quorvel/Settings/ModelPickerPopoverWidget.hpp"

#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include "Quorvel/Settings/ModelPickerPopover.hpp"
#include "Quorvel/Settings/ModelSearchListWidget.hpp"
#include "SharedUI/Sheets/PopoverPlacement.hpp"
#include "SharedUI/Theme/QtTheme.hpp"

namespace quorvel {

ModelPickerPopoverWidget::ModelPickerPopoverWidget(std::shared_ptr<ModelConnections> store, std::string rule,
    ModelServices services, std::function<AppLanguage::Resolved()> language, std::function<void()> onClosed,
    QWidget* parent)
    : QWidget(parent, Qt::Popup)
    , model_(std::make_unique<ModelPickerPopover>(
          std::move(store), std::move(rule), [this] { close(); }, std::move(services), std::move(language)))
    , onClosed_(std::move(onClosed))
{
    auto* column = new QVBoxLayout(this); // owned by this widget
    column->setContentsMargins(0, 0, 0, 0);
    list_ = new ModelSearchListWidget(model_->list(), this);
    column->addWidget(list_);
    setFixedSize(column->sizeHint());
}

ModelPickerPopoverWidget::~ModelPickerPopoverWidget()
{
    delete list_; // it draws the model, which goes before this widget's children would
}

void ModelPickerPopoverWidget::popUp(const QWidget& anchor)
{
    PopoverPlacement::popUp(*this, anchor);
}

void ModelPickerPopoverWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    model_->appear();
    list_->searchField().setFocus();
}

void ModelPickerPopoverWidget::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    model_->disappear();
    if (onClosed_)
        onClosed_();
}

void ModelPickerPopoverWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QtTheme::color(ColorToken::sheetBackground));
    painter.setPen(QtTheme::color(ColorToken::separator));
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

} // namespace quorvel
